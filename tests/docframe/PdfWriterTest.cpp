// The engine's PDF writer: glyph positions, embedded fonts, the file's
// structure, reproducible bytes, PDF/A and a device that fails, read back
// with poppler, MuPDF and pdfminer (and qpdf for the file's structure).

#include "OutputFixtures.h"

#include "docframe/EngineError.h"
#include "docframe/Fonts.h"
#include "docframe/Generator.h"
#include "docframe/Output.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace slipforge::docframe {
namespace {

using testing::runTool;
using testing::textItem;

constexpr double MmPerPt = 25.4 / 72;

QByteArray pdfBytes(const std::vector<Page>& pages, const DocumentInfo& info, PdfSettings settings = {}) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfStreamSink sink(buffer, settings);
    sink.begin(info);
    for (const Page& page : pages) sink.addPage(page);
    sink.finish();
    return buffer.data();
}

QString saved(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
    return path;
}

// Every face and size the documents print text in, with the horizontal
// scales their condensed lines take.
struct FaceCase {
    const char* name;
    FontSpec font;
};

// "〜" is not in AR PL UMing: it comes from the next Song face, Noto Serif
// CJK, whose outlines are CFF.
const QString ChineseSample = QStringLiteral("兹证明截止2014年12月31日，投资者（To）：1,234.56元〜");
const QString LatinSample = QStringLiteral("Fund Account No. 1,234.56 AVTo WA (Ltd.)");

const FaceCase DocumentFaces[] = {
    {"Song 9", {QStringLiteral("宋体"), 9, false}},
    {"Song 9 bold", {QStringLiteral("宋体"), 9, true}},
    {"Song 11", {QStringLiteral("宋体"), 11, false}},
    {"Song 11 bold", {QStringLiteral("宋体"), 11, true}},
    {"Song 14 bold", {QStringLiteral("宋体"), 14, true}},
    {"Song 16 bold", {QStringLiteral("宋体"), 16, true}},
    {"Song 18 bold", {QStringLiteral("宋体"), 18, true}},
    {"NSimSun 11", {QStringLiteral("新宋体"), 11, false}},
    {"NSimSun 12", {QStringLiteral("新宋体"), 12, false}},
    {"Times 11", {QStringLiteral("Times New Roman"), 11, false}},
    {"Times 12", {QStringLiteral("Times New Roman"), 12, false}},
    {"Times 12 at 98 %", {QStringLiteral("Times New Roman"), 12, false, 98}},
    {"Times 12 at 97 %", {QStringLiteral("Times New Roman"), 12, false, 97}},
    {"Times 12 at 95 %", {QStringLiteral("Times New Roman"), 12, false, 95}},
    {"Times 16 bold", {QStringLiteral("Times New Roman"), 16, true}},
    {"MS Sans Serif 9", {QStringLiteral("MS Sans Serif"), 9, false}},
};

bool isLatin(const FontSpec& font) { return font.family == "Times New Roman" || font.family == "MS Sans Serif"; }

// One line per case, at places that are no round number of points.
Page facesPage() {
    Page page{1, {}};
    double baseline = 15.37;
    for (const FaceCase& c : DocumentFaces) {
        page.items.push_back(textItem(isLatin(c.font) ? LatinSample : ChineseSample, c.font, 7.123, baseline));
        baseline += 15.5;
    }
    return page;
}

// A character a reader found: its text, origin and baseline, in mm from the top-left.
struct ReadGlyph {
    QString text;
    double x;
    double baseline;
};

std::vector<ReadGlyph> mupdfGlyphs(const QString& pdf) {
    QXmlStreamReader xml(runTool("mutool", {"draw", "-q", "-F", "stext", "-o", "-", pdf, "1"}));
    std::vector<ReadGlyph> glyphs;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("char"))
            glyphs.push_back({xml.attributes().value("c").toString(), xml.attributes().value("x").toDouble() * MmPerPt,
                              xml.attributes().value("y").toDouble() * MmPerPt});
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return glyphs;
}

std::vector<ReadGlyph> pdfminerGlyphs(const QString& pdf) {
    const QString lines =
        runTool("/usr/bin/python3", {QStringLiteral(SLIPFORGE_TEST_SOURCE_DIR "/pdf-glyphs.py"), pdf});
    std::vector<ReadGlyph> glyphs;
    for (const QString& line : lines.split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        if (fields.size() == 3)
            glyphs.push_back({fields[0], fields[1].toDouble() * MmPerPt, fields[2].toDouble() * MmPerPt});
    }
    return glyphs;
}

// Where the layout puts each character of a line: x of its origin, and
// where the last one ends.
std::vector<double> layoutOrigins(const PageItem& item, const TextLine& line) {
    const Fonts::Metrics metrics = Fonts::metrics(item.font);
    std::vector<double> origins{line.x};
    for (const QChar c : line.text) origins.push_back(origins.back() + metrics.advanceMm(c.unicode()));
    return origins;
}

// Readers round to a thousandth of a point or so; a wrong advance at these
// sizes moves the next glyph by a hundredth of a millimetre and more.
constexpr double PositionToleranceMm = 0.004;

// Every glyph where the layout put its character: the first at (x,
// baseline), each next one an advance, as Fonts measures it, further on.
TEST(PdfGlyphs, EveryGlyphAtTheLayoutsPositionInEveryDocumentFace) {
    const Page page = facesPage();
    QTemporaryDir dir;
    const QString pdf = saved(dir, "faces.pdf", pdfBytes({page}, {}));
    const struct {
        const char* name;
        std::vector<ReadGlyph> glyphs;
    } readers[] = {{"MuPDF", mupdfGlyphs(pdf)}, {"pdfminer", pdfminerGlyphs(pdf)}};
    for (std::size_t n = 0; n < page.items.size(); ++n) {
        const PageItem& item = page.items[n];
        const TextLine& line = item.lines.front();
        const std::vector<double> origins = layoutOrigins(item, line);
        for (const auto& reader : readers) {
            SCOPED_TRACE(std::string(DocumentFaces[n].name) + ", read by " + reader.name);
            std::vector<ReadGlyph> onLine;
            std::copy_if(reader.glyphs.begin(), reader.glyphs.end(), std::back_inserter(onLine),
                         [&](const ReadGlyph& g) {
                             return std::abs(g.baseline - line.baseline) < 0.2 && !g.text.trimmed().isEmpty();
                         });
            std::sort(onLine.begin(), onLine.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
            QString read;
            for (const ReadGlyph& g : onLine) read += g.text;
            ASSERT_EQ(read, QString(line.text).remove(' ')) << "baseline " << line.baseline;
            std::size_t glyph = 0;
            for (qsizetype i = 0; i < line.text.size(); ++i) {
                if (line.text[i] == ' ') continue;
                EXPECT_NEAR(onLine[glyph].x, origins[std::size_t(i)], PositionToleranceMm)
                    << "character " << i << " " << QString(line.text[i]).toStdString();
                EXPECT_NEAR(onLine[glyph].baseline, line.baseline, PositionToleranceMm);
                ++glyph;
            }
        }
    }
    // poppler gives words: each begins and ends where the layout's characters do.
    const std::vector<testing::PdfWord> words = testing::pdfWords(pdf);
    for (std::size_t n = 0; n < page.items.size(); ++n) {
        SCOPED_TRACE(std::string(DocumentFaces[n].name) + ", read by poppler");
        const TextLine& line = page.items[n].lines.front();
        const std::vector<double> origins = layoutOrigins(page.items[n], line);
        qsizetype from = 0;
        for (const QString& expected : line.text.split(' ')) {
            auto word = std::find_if(words.begin(), words.end(), [&](const testing::PdfWord& w) {
                return w.text == expected && w.yMin < line.baseline && w.yMax > line.baseline;
            });
            ASSERT_NE(word, words.end()) << expected.toStdString();
            EXPECT_NEAR(word->xMin, origins[std::size_t(from)], PositionToleranceMm) << expected.toStdString();
            EXPECT_NEAR(word->xMax, origins[std::size_t(from + expected.size())], PositionToleranceMm)
                << expected.toStdString();
            from += expected.size() + 1;
        }
    }
}

// Each face is embedded once for the whole file, as a subset: a CID font,
// TrueType or CFF in OpenType, with a Unicode map, whose name's tag is that
// of a subset.
TEST(PdfFonts, EachFaceEmbeddedOnceAsASubsetWithUnicode) {
    const Page faces = facesPage();
    Page second = faces;
    second.number = 2;
    QTemporaryDir dir;
    const QString pdf = saved(dir, "fonts.pdf", pdfBytes({faces, second}, {}));
    const QStringList rows = runTool("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_GE(rows.size(), 5) << "Song, Noto Serif CJK, Liberation Serif regular and bold, Liberation Sans at least";
    static const QRegularExpression row(QStringLiteral(
        R"(^([A-Z]{6})\+(\S+)\s+(CID TrueType|CID Type 0C \(OT\))\s+Identity-H\s+yes\s+yes\s+yes\s+(\d+)\s+0$)"));
    QStringList faceNames;
    for (const QString& line : rows) {
        const QRegularExpressionMatch match = row.match(line);
        EXPECT_TRUE(match.hasMatch()) << line.toStdString();
        faceNames << match.captured(2);
    }
    faceNames.sort();
    EXPECT_TRUE(rows.join('\n').contains("CID Type 0C (OT)")) << "the CFF face";
    EXPECT_EQ(faceNames.size(), QSet<QString>(faceNames.begin(), faceNames.end()).size())
        << "a face embedded twice: " << faceNames.join(' ').toStdString();
    // The Song face alone is some megabytes; its subset of a few dozen characters is not.
    EXPECT_LT(QFileInfo(pdf).size(), 300 * 1024);
    // And each reader gets the characters back.
    const QString poppler = testing::pdfText(pdf, 1);
    const QString mupdf = runTool("mutool", {"draw", "-q", "-F", "txt", "-o", "-", pdf, "1"});
    const QString pdfminer = runTool("/usr/bin/pdf2txt", {"--maxpages", "1", pdf});
    for (const PageItem& item : faces.items)
        for (const QString& reader : {poppler, mupdf, pdfminer})
            EXPECT_TRUE(QString(reader).remove(' ').contains(QString(item.text).remove(' ')))
                << item.text.toStdString();
}

// Bold Song is the regular faces stroked, as measured and as PNG pages paint
// it: a character only the fallback face has ("〜", Noto Serif CJK) comes
// from its regular face too, never from a bold face of its own.
TEST(PdfFonts, BoldSongIsTheRegularFacesStroked) {
    const FontSpec bold{QStringLiteral("宋体"), 14, true};
    QTemporaryDir dir;
    const QString pdf =
        saved(dir, "bold.pdf", pdfBytes({Page{1, {textItem(QStringLiteral("确认书〜"), bold, 20, 30)}}}, {}));
    const QString fonts = runTool("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains(QLatin1String("NotoSerifCJK"))) << fonts.toStdString();
    EXPECT_FALSE(fonts.contains(QLatin1String("Bold"))) << fonts.toStdString();
    const QString content = runTool("qpdf", {"--qdf", "--object-streams=disable", pdf, "-"});
    EXPECT_TRUE(content.contains(QRegularExpression(QStringLiteral(R"((^|\s)2 Tr\s)")))) << "no stroked text";
}

// The darkest rows of one pixel column between two heights, at 300 dpi.
int darkRows(const QImage& image, double xMm, double fromMm, double toMm) {
    constexpr double pixelsPerMm = 300 / 25.4;
    int dark = 0;
    for (int y = int(fromMm * pixelsPerMm); y < int(toMm * pixelsPerMm); ++y)
        dark += qGray(image.pixel(int(xMm * pixelsPerMm), y)) < 128;
    return dark;
}

// A shape is filled and outlined with a hairline, the thinnest line a device
// draws (one of its dots, as Qt's cosmetic pen on screen and paper).
TEST(PdfShapes, FilledAndOutlinedWithAHairline) {
    PageItem shape;
    shape.kind = PageItem::Kind::Shape;
    shape.box = {20, 100, 80, 40};
    shape.background = QColor(200, 220, 255);
    QTemporaryDir dir;
    const QString pdf = saved(dir, "shape.pdf", pdfBytes({Page{1, {shape}}}, {}));
    runTool("pdftoppm",
            {"-r", "300", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdf, dir.filePath("poppler")});
    runTool("mutool", {"draw", "-q", "-A", "0", "-r", "300", "-o", dir.filePath("mupdf.png"), pdf, "1"});
    for (const char* reader : {"poppler", "mupdf"}) {
        SCOPED_TRACE(reader);
        const QImage image(dir.filePath(QString::fromLatin1(reader) + ".png"));
        ASSERT_FALSE(image.isNull());
        for (const double edge : {shape.box.top, shape.box.bottom()}) {
            const int rows = darkRows(image, 60, edge - 1, edge + 1);
            EXPECT_GE(rows, 1) << "edge at " << edge << " mm";
            EXPECT_LE(rows, 2) << "edge at " << edge << " mm";
        }
        const int inside = qGray(image.pixel(int(60 * 300 / 25.4), int(120 * 300 / 25.4)));
        EXPECT_NEAR(inside, qGray(shape.background.rgb()), 8);
    }
    const QString script =
        QStringLiteral("import sys\nfrom pdfminer.high_level import extract_pages\nfrom pdfminer.layout import LTRect\n"
                       "for page in extract_pages(sys.argv[1]):\n"
                       "    for e in page:\n"
                       "        if isinstance(e, LTRect): print(e.linewidth, e.stroke, e.fill, round(e.width, 2), "
                       "round(e.height, 2))\n");
    EXPECT_EQ(runTool("/usr/bin/python3", {"-c", script, pdf}).trimmed(), QStringLiteral("0 True True 226.77 113.39"));
}

// A page of every kind of item passes qpdf's check without a warning.
TEST(PdfFile, PassesQpdfsCheck) {
    Page page = facesPage();
    PageItem shape;
    shape.kind = PageItem::Kind::Shape;
    shape.box = {20, 250, 60, 10};
    shape.background = QColor(230, 240, 250);
    page.items.push_back(shape);
    PageItem picture;
    picture.kind = PageItem::Kind::Picture;
    picture.box = picture.imageRect = {100, 250, 40, 20};
    auto image = std::make_shared<QImage>(40, 20, QImage::Format_ARGB32);
    image->fill(QColor(200, 0, 0, 128));
    picture.image = image;
    page.items.push_back(picture);
    QTemporaryDir dir;
    for (const bool pdfA : {false, true}) {
        SCOPED_TRACE(pdfA ? "PDF/A" : "plain");
        const QString pdf = saved(dir, "check.pdf", pdfBytes({page}, {QStringLiteral("检查"), {}, {}}, {pdfA}));
        QProcess qpdf;
        qpdf.start("qpdf", {"--check", pdf});
        ASSERT_TRUE(qpdf.waitForFinished(30000));
        const QString report = QString::fromUtf8(qpdf.readAllStandardOutput() + qpdf.readAllStandardError());
        EXPECT_EQ(qpdf.exitCode(), 0) << report.toStdString();
        EXPECT_FALSE(report.contains("WARNING")) << report.toStdString();
    }
}

// The same pages and information give the same bytes, with pictures and
// several faces, plain and PDF/A.
TEST(PdfFile, SamePagesSameBytes) {
    testing::CountingReport report(80);
    PageCollector collector;
    generate(report, collector);
    auto picture = std::make_shared<QImage>(30, 10, QImage::Format_RGB32);
    picture->fill(QColor(10, 120, 200));
    PageItem item;
    item.kind = PageItem::Kind::Picture;
    item.box = item.imageRect = {150, 20, 30, 10};
    item.image = picture;
    collector.pages.front().items.push_back(item);
    collector.pages.push_back(facesPage());
    const DocumentInfo info{QStringLiteral("对账单 张三"), QStringLiteral("澄川基金"), QStringLiteral("Statement")};
    for (const bool pdfA : {false, true}) {
        const QByteArray first = pdfBytes(collector.pages, info, {pdfA});
        const QByteArray second = pdfBytes(collector.pages, info, {pdfA});
        EXPECT_GT(first.size(), 1000);
        EXPECT_EQ(first, second) << (pdfA ? "PDF/A" : "plain");
    }
}

// PDF/A-2b: the XMP names part 2, conformance B, and an sRGB output intent
// carries its ICC profile; the plain file has neither.
TEST(PdfFile, PdfAHasItsIdentificationAndOutputIntent) {
    QTemporaryDir dir;
    const DocumentInfo info{QStringLiteral("证明 李四"), QStringLiteral("澄川基金"), QStringLiteral("Certificate")};
    const std::vector<Page> pages{facesPage()};
    const QString archive = saved(dir, "archive.pdf", pdfBytes(pages, info, {true}));
    const QString plain = saved(dir, "plain.pdf", pdfBytes(pages, info, {false}));

    const QString xmp = runTool("pdfinfo", {"-meta", archive});
    EXPECT_TRUE(xmp.contains("<pdfaid:part>2</pdfaid:part>")) << xmp.toStdString();
    EXPECT_TRUE(xmp.contains("<pdfaid:conformance>B</pdfaid:conformance>")) << xmp.toStdString();
    EXPECT_TRUE(xmp.contains(QStringLiteral("证明 李四"))) << xmp.toStdString();
    EXPECT_FALSE(runTool("pdfinfo", {"-meta", plain}).contains("pdfaid")) << "plain";

    // mutool counts array entries from 1.
    const QString intent = runTool("mutool", {"show", archive, "trailer/Root/OutputIntents/1"});
    EXPECT_TRUE(intent.contains("/GTS_PDFA1")) << intent.toStdString();
    EXPECT_TRUE(intent.contains("sRGB")) << intent.toStdString();
    const QString profile =
        runTool("mutool", {"show", "-b", archive, "trailer/Root/OutputIntents/1/DestOutputProfile"});
    EXPECT_TRUE(profile.toLatin1().mid(36, 4) == "acsp") << "an ICC profile";
    EXPECT_FALSE(runTool("mutool", {"show", plain, "trailer/Root"}).contains("OutputIntents"));

    const QString script = QStringLiteral(
        "import sys\nfrom pdfminer.pdfparser import PDFParser\nfrom pdfminer.pdfdocument import PDFDocument\n"
        "from pdfminer.pdftypes import resolve1\n"
        "doc = PDFDocument(PDFParser(open(sys.argv[1], 'rb')))\n"
        "root = resolve1(doc.catalog)\n"
        "intent = resolve1(resolve1(root['OutputIntents'])[0])\n"
        "print(intent['S'].name, resolve1(intent['DestOutputProfile']).attrs['N'])\n"
        "print(resolve1(doc.info[0]['Title']).decode('utf-16') if resolve1(doc.info[0]['Title'])[:2] == b'\\xfe\\xff'"
        " else resolve1(doc.info[0]['Title']))\n");
    const QString pdfminer = runTool("/usr/bin/python3", {"-c", script, archive});
    EXPECT_TRUE(pdfminer.startsWith("GTS_PDFA1 3")) << pdfminer.toStdString();
    EXPECT_TRUE(pdfminer.contains(QStringLiteral("证明 李四"))) << pdfminer.toStdString();
}

// A device that takes some bytes and then refuses the rest.
class RefusingDevice : public QIODevice {
public:
    explicit RefusingDevice(qint64 accepted) : accepted_(accepted) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override {
        if (length > accepted_) return -1;
        accepted_ -= length;
        return length;
    }

private:
    qint64 accepted_;
};

// Every write is checked: a device that refuses bytes, at the start or
// part way, makes finish() fail instead of leaving a short PDF for whole.
TEST(PdfFile, DeviceThatRefusesBytesFailsTheFinish) {
    const DocumentInfo info;
    const Page page = facesPage();
    const qint64 whole = pdfBytes({page}, info).size();
    for (const qint64 accepted : {qint64(0), whole / 2, whole - 1}) {
        SCOPED_TRACE(accepted);
        RefusingDevice device(accepted);
        PdfStreamSink sink(device);
        sink.addPage(page);
        EXPECT_THROW(sink.finish(), EngineError);
    }
    RefusingDevice roomy(whole);
    PdfStreamSink sink(roomy);
    sink.addPage(page);
    EXPECT_NO_THROW(sink.finish());
}

} // namespace
} // namespace slipforge::docframe
