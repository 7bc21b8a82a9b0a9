#include "OutputFixtures.h"

#include "docframe/Fonts.h"
#include "docframe/Output.h"

#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>

namespace slipforge::docframe {
namespace {

constexpr double Song = 1.0; // Song faces: line = 1 em
constexpr double TimesLine = 2268.0 / 2048.0;
constexpr double Tolerance = 1e-9;

double em(double points) { return points * 25.4 / 72.0; }

FontSpec song(double points, bool bold = false) { return {QStringLiteral("宋体"), points, bold}; }
FontSpec times(double points, bool bold = false) { return {QStringLiteral("Times New Roman"), points, bold}; }

struct FaceCase {
    QString face;
    QString installedFamily;
};

class FontMappingTest : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FontMappingTest, LayoutFacesAreDrawnWithTheShippedFonts) {
    const QFont font = Fonts::qfont({GetParam().face, 12, false});
    EXPECT_EQ(font.families().first(), GetParam().installedFamily);
    EXPECT_EQ(QFontInfo(font).family(), GetParam().installedFamily) << "font not installed";
    EXPECT_FALSE(font.kerning());
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 12);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, FontMappingTest,
    ::testing::Values(FaceCase{QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN")},
                      FaceCase{QStringLiteral("新宋体"), QStringLiteral("AR PL UMing CN")},
                      FaceCase{QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
                      FaceCase{QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")}));

TEST(Fonts, SongFacesFallBackToNotoSerifForCharactersUmingLacks) {
    EXPECT_EQ(Fonts::families(QStringLiteral("新宋体")),
              (QStringList{QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")}));
    // "刏" is a GBK character that AR PL UMing does not carry.
    const QString rare = QStringLiteral("刏");
    QTextLayout layout(rare, Fonts::qfont(song(11)));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first().rawFont().familyName(), QStringLiteral("Noto Serif CJK SC"));
    EXPECT_NEAR(Fonts::textWidthMm(song(11), rare), em(11), Tolerance);
}

TEST(Fonts, SongAdvancesAreHalfAnEmForAsciiAndOneEmForChinese) {
    EXPECT_NEAR(Fonts::textWidthMm(song(11), QStringLiteral("(A1 x)")), 6 * em(11) / 2, Tolerance);
    EXPECT_NEAR(Fonts::textWidthMm(song(11), QStringLiteral("基金份额净值")), 6 * em(11), Tolerance);
    EXPECT_NEAR(Fonts::textWidthMm(song(9, true), QStringLiteral("期末资产总值")), 6 * em(9), Tolerance);
    EXPECT_NEAR(Fonts::textWidthMm(song(11), QStringLiteral("　")), em(11), Tolerance);
}

TEST(Fonts, WidthsAreTheFacesDesignAdvancesAtAnySize) {
    const QString text = QStringLiteral("This Certificate is issued to the holder only");
    // At one pixel per font unit the advances are the font's own integers.
    QFont reference(QStringLiteral("Liberation Serif"));
    reference.setPixelSize(2048);
    const QRawFont raw = QRawFont::fromFont(reference);
    ASSERT_EQ(raw.unitsPerEm(), 2048);
    double designUnits = 0;
    const auto glyphs = raw.glyphIndexesForString(text);
    for (const QPointF& advance : raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics))
        designUnits += advance.x();
    const double expectedEm = designUnits / 2048.0;
    EXPECT_NEAR(Fonts::textWidthMm(times(12), text), expectedEm * em(12), 1e-6);
    EXPECT_NEAR(Fonts::textWidthMm(times(7.5), text) * 2, Fonts::textWidthMm(times(15), text), 1e-9);
}

struct LineCase {
    FontSpec font;
    double lineEm;
    double ascentEm;
};

class LineMetricsTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineMetricsTest, LineHeightAndAscentFollowTheOriginalFaces) {
    const LineCase& c = GetParam();
    EXPECT_NEAR(Fonts::lineHeightMm(c.font), c.lineEm * em(c.font.pointSize), Tolerance);
    EXPECT_NEAR(Fonts::ascentMm(c.font), c.ascentEm * em(c.font.pointSize), Tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, LineMetricsTest,
    ::testing::Values(LineCase{song(9), Song, 220.0 / 256}, LineCase{song(16, true), Song, 220.0 / 256},
                      LineCase{{QStringLiteral("新宋体"), 12, false}, Song, 220.0 / 256},
                      LineCase{times(12), TimesLine, 1825.0 / 2048},
                      LineCase{times(16, true), TimesLine, 1825.0 / 2048},
                      LineCase{{QStringLiteral("MS Sans Serif"), 8, false}, 2288.0 / 2048, 1854.0 / 2048}));

// A font as a test's name: the face in ASCII, the size, the weight.
std::string caseName(const FontSpec& font) {
    static const QHash<QString, QString> asciiNames{{QStringLiteral("宋体"), QStringLiteral("SimSun")},
                                                    {QStringLiteral("新宋体"), QStringLiteral("NSimSun")}};
    QString name = asciiNames.value(font.family, font.family);
    name.remove(QLatin1Char(' '));
    return QStringLiteral("%1_%2pt%3").arg(name).arg(font.pointSize).arg(font.bold ? "_bold" : "").toStdString();
}

// A face with a bold of its own is drawn with it; the Song faces have none,
// and their bold is the regular outlines stroked, in proportion to the size.
struct StrokeCase {
    FontSpec font;
    bool stroked;

    friend void PrintTo(const StrokeCase& c, std::ostream* out) { *out << caseName(c.font); }
};

class BoldStrokeTest : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(BoldStrokeTest, OnlyBoldInFacesWithoutABoldIsStroked) {
    const FontSpec& font = GetParam().font;
    const double stroke = Fonts::boldStrokeMm(font);
    if (!GetParam().stroked) {
        EXPECT_EQ(stroke, 0);
        return;
    }
    EXPECT_GT(stroke, 0);
    FontSpec doubled = font;
    doubled.pointSize *= 2;
    EXPECT_NEAR(Fonts::boldStrokeMm(doubled), 2 * stroke, Tolerance);
    // Drawn in the regular weight: Qt's own emboldening would come on top of the stroke.
    EXPECT_FALSE(QFontInfo(Fonts::qfont(font)).bold());
}

INSTANTIATE_TEST_SUITE_P(Faces, BoldStrokeTest,
                         ::testing::Values(StrokeCase{song(9, true), true}, StrokeCase{song(18, true), true},
                                           StrokeCase{{QStringLiteral("新宋体"), 12, true}, true},
                                           StrokeCase{song(12), false}, StrokeCase{times(16, true), false},
                                           StrokeCase{{QStringLiteral("MS Sans Serif"), 8, true}, false},
                                           StrokeCase{{QStringLiteral("DejaVu Sans"), 10, true}, false}),
                         [](const auto& info) { return caseName(info.param.font); });

// How a line of text prints at 300 dpi in a PNG page.
struct PrintedLine {
    int darkPixels = 0;
    int left = 0; // the first and last columns with a dark pixel
    int right = 0;
};

constexpr int InkDpi = 300;
constexpr double LineX = 20;

PrintedLine printedLine(const QImage& image, const FontSpec& font, double baseline) {
    PrintedLine printed{0, image.width(), -1};
    const double pixelsPerMm = InkDpi / 25.4;
    const int top = int((baseline - 2 * em(font.pointSize)) * pixelsPerMm);
    const int bottom = int((baseline + em(font.pointSize)) * pixelsPerMm);
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++printed.darkPixels;
                printed.left = std::min(printed.left, x);
                printed.right = std::max(printed.right, x);
            }
    return printed;
}

// The text in regular and in bold, one above the other on one PNG page.
std::pair<PrintedLine, PrintedLine> printRegularAndBold(const FontSpec& bold, const QString& text) {
    FontSpec regular = bold;
    regular.bold = false;
    constexpr double RegularBaseline = 40;
    constexpr double BoldBaseline = 80;
    QTemporaryDir dir;
    PngSink sink(dir.filePath(QStringLiteral("lines")), InkDpi);
    sink.addPage(Page{1,
                      {testing::textItem(text, regular, LineX, RegularBaseline),
                       testing::textItem(text, bold, LineX, BoldBaseline)}});
    sink.finish();
    const QImage image(sink.files().value(0));
    EXPECT_FALSE(image.isNull());
    return {printedLine(image, regular, RegularBaseline), printedLine(image, bold, BoldBaseline)};
}

struct InkCase {
    FontSpec bold;
    QString text;

    friend void PrintTo(const InkCase& c, std::ostream* out) { *out << caseName(c.bold); }
};

class StrokedBoldInkTest : public ::testing::TestWithParam<InkCase> {};

// Bold Song must read as bold at 300 dpi, yet print at the regular advances:
// the ink grows around every glyph and the line's ends move out by no more
// than half the stroke.
TEST_P(StrokedBoldInkTest, HeavierThanRegularAtTheSameAdvances) {
    const FontSpec& bold = GetParam().bold;
    const QString& text = GetParam().text;
    ASSERT_DOUBLE_EQ(Fonts::textWidthMm(bold, text), Fonts::textWidthMm({bold.family, bold.pointSize, false}, text));

    const auto [regularInk, boldInk] = printRegularAndBold(bold, text);
    ASSERT_GT(regularInk.darkPixels, 0);
    const double ratio = double(boldInk.darkPixels) / regularInk.darkPixels;
    RecordProperty("ink_ratio", std::to_string(ratio));
    EXPECT_GE(ratio, 1.2);
    // Much heavier would fill in the small characters: a stroke in the wrong
    // unit, or Qt emboldening the glyphs under it.
    EXPECT_LE(ratio, 1.8);

    const double halfStrokePixels = Fonts::boldStrokeMm(bold) / 2 * InkDpi / 25.4;
    EXPECT_LE(boldInk.left, regularInk.left);
    EXPECT_GE(boldInk.left, regularInk.left - halfStrokePixels - 1);
    EXPECT_GE(boldInk.right, regularInk.right);
    EXPECT_LE(boldInk.right, regularInk.right + halfStrokePixels + 1);
}

// The bold Song sizes the documents print, with digits, Latin letters and
// full-width punctuation beside the Chinese, and a character only the
// fallback face has.
INSTANTIATE_TEST_SUITE_P(DocumentSizes, StrokedBoldInkTest,
                         ::testing::Values(InkCase{song(9, true), QStringLiteral("确认份额当日净值②第1页")},
                                           InkCase{song(11, true), QStringLiteral("基金名称：澄川成长精选混合A")},
                                           InkCase{song(14, true), QStringLiteral("基金账户信息确认书")},
                                           InkCase{song(16, true), QStringLiteral("基金账户余额证明（2014年）")},
                                           InkCase{song(18, true), QStringLiteral("交易对账单刏")},
                                           InkCase{{QStringLiteral("新宋体"), 12, true},
                                                   QStringLiteral("客户名称：张三AV")}),
                         [](const auto& info) { return caseName(info.param.bold); });

} // namespace
} // namespace slipforge::docframe
