#include "docframe/Fonts.h"

#include <QFontInfo>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace slipforge::docframe {
namespace {

constexpr double Song = 1.0;                      // Song faces: line = 1 em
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

INSTANTIATE_TEST_SUITE_P(Faces, FontMappingTest,
                         ::testing::Values(FaceCase{QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN")},
                                           FaceCase{QStringLiteral("新宋体"), QStringLiteral("AR PL UMing CN")},
                                           FaceCase{QStringLiteral("Times New Roman"),
                                                    QStringLiteral("Liberation Serif")},
                                           FaceCase{QStringLiteral("MS Sans Serif"),
                                                    QStringLiteral("Liberation Sans")}));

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
                      LineCase{times(12), TimesLine, 1825.0 / 2048}, LineCase{times(16, true), TimesLine, 1825.0 / 2048},
                      LineCase{{QStringLiteral("MS Sans Serif"), 8, false}, 2288.0 / 2048, 1854.0 / 2048}));

} // namespace
} // namespace slipforge::docframe
