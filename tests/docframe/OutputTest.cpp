// Painting generated pages into PDF and PNG files.

#include "OutputFixtures.h"

#include "docframe/EngineError.h"
#include "docframe/Fonts.h"
#include "docframe/Generator.h"
#include "docframe/Output.h"
#include "docframe/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include <sys/stat.h>

namespace slipforge::docframe {
namespace {

using testing::pdfPageCount;
using testing::pdfText;
using testing::pdfWords;
using testing::textItem;

// The item carries only a fill: the black outline the PNG test looks for is drawn by the sink, so
// no pen is set here.
PageItem shapeItem(RectMm box, QColor fill = Qt::white) {
    PageItem item;
    item.kind = PageItem::Kind::Shape;
    item.box = box;
    item.background = fill;
    return item;
}

// The two rectangles have separate roles: the bitmap is drawn over `imageRect`, and only what
// falls inside `box` may show. The bitmap is one flat colour, so a single pixel read from the
// output tells whether the picture covers that point.
PageItem pictureItem(RectMm box, RectMm imageRect, QColor colour, QSize pixels) {
    PageItem item;
    item.kind = PageItem::Kind::Picture;
    item.box = box;
    item.imageRect = imageRect;
    auto image = std::make_shared<QImage>(pixels, QImage::Format_RGB32);
    image->fill(colour);
    item.image = std::move(image);
    return item;
}

// One text to paint, with `x` and `baseline` in millimetres from the page's top left corner.
// `name` only labels a failure.
struct PlacedText {
    const char* name;
    QString text;
    FontSpec font;
    double x;
    double baseline;
};

// Every text comes back from the PDF where the layout put it, at the width
// its font size gives: a font painted at the wrong size shows as a wrong width.
TEST(PdfOutput, TextsComeBackAtTheirPlacesAndSizes) {
    // No text here contains a space, because the lookup below compares whole words of the PDF.
    // Faces, sizes and weights are mixed so that a mistake in one of them shows against the
    // others.
    const std::vector<PlacedText> texts{
        {"Song 12 pt Chinese", QStringLiteral("基金账户信息确认书"), {QStringLiteral("宋体"), 12, false}, 20, 30},
        {"Song 9 pt bold digits", QStringLiteral("1234567.89"), {QStringLiteral("宋体"), 9, true}, 150, 200},
        {"Times 11 pt", QStringLiteral("Certificate"), {QStringLiteral("Times New Roman"), 11, false}, 100, 50},
        {"Times 18 pt bold", QStringLiteral("Balance"), {QStringLiteral("Times New Roman"), 18, true}, 5.5, 280},
    };
    Page page{1, {}};
    for (const PlacedText& placed : texts)
        page.items.push_back(textItem(placed.text, placed.font, placed.x, placed.baseline));

    QTemporaryDir dir;
    const QString pdf = dir.filePath("placed.pdf");
    PdfSink sink(pdf);
    sink.addPage(page);
    // The file is read back while the sink is still in scope, so it has to be completed here
    // rather than by the destructor.
    sink.finish();

    const std::vector<testing::PdfWord> words = pdfWords(pdf);
    // Tight enough to catch a small slip in font size: nine Chinese glyphs one em wide at 12 pt
    // take 108 pt, or 38.1 mm, and half a point less would already shorten them by about 1.6 mm.
    constexpr double toleranceMm = 0.1;
    for (const PlacedText& placed : texts) {
        SCOPED_TRACE(placed.name);
        auto word = std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.text == placed.text; });
        // Must be fatal, as the checks after it dereference the iterator.
        ASSERT_NE(word, words.end());
        EXPECT_NEAR(word->xMin, placed.x, toleranceMm);
        EXPECT_NEAR(word->xMax - word->xMin, Fonts::textWidthMm(placed.font, placed.text), toleranceMm);
        // y grows downwards, so a word standing on its baseline has its top at a smaller value and
        // its bottom, with the descent, at a larger one.
        EXPECT_LT(word->yMin, placed.baseline);
        EXPECT_GT(word->yMax, placed.baseline);
        // The height of a word box depends on the ascent and descent of the face, so it is held
        // only to within a quarter of the font size: 12 pt is 4.23 mm, give or take 1.06 mm.
        EXPECT_NEAR(word->yMax - word->yMin, placed.font.pointSize * MmPerPoint,
                    placed.font.pointSize * MmPerPoint * 0.25);
    }
}

// A generated report written page by page: every label and row is readable
// text on the page it was laid out on.
TEST(PdfOutput, GeneratedReportGivesItsTextsBackPageByPage) {
    testing::CountingReport report(60);
    PageCollector collector;
    const int pageCount = generate(report, collector);
    // With three pages or more there is at least one page between the first and the last, so a
    // plain middle page is covered too.
    ASSERT_GE(pageCount, 3);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    {
        PdfSink sink(pdf);
        // Each page is copied before it is moved into the sink, since the collector's pages are
        // what the PDF is compared with afterwards.
        for (Page page : collector.pages) sink.addPage(std::move(page));
        sink.finish();
    }
    ASSERT_EQ(pdfPageCount(pdf), pageCount);
    // The page number doubles as the page index in the PDF, which holds because generated pages
    // are numbered from 1 in the order they are written.
    for (const Page& page : collector.pages) {
        SCOPED_TRACE(page.number);
        const QString text = pdfText(pdf, page.number);
        for (const PageItem& item : page.items)
            for (const TextLine& line : item.lines) EXPECT_TRUE(text.contains(line.text)) << line.text.toStdString();
    }
    // Counting matters because bold could be imitated by painting the text twice, which looks
    // right but gives the title back twice when the text is extracted or searched.
    EXPECT_EQ(pdfText(pdf, 1).count(QStringLiteral("基金账户余额证明")), 1) << "the bold title once";
    EXPECT_FALSE(pdfText(pdf, 2).contains(QStringLiteral("基金账户余额证明")));
    EXPECT_TRUE(pdfText(pdf, pageCount).contains(QStringLiteral("Row 60")));
}

// Neither sink here is finished explicitly; what differs is how its scope is left. Unwinding by an
// exception must discard the output, while a normal exit must complete it, so the destructor has
// to tell the two apart.
TEST(PdfOutput, FailedGenerationLeavesNoFileAndFinishedOneDoes) {
    QTemporaryDir dir;
    const QString failed = dir.filePath("failed.pdf");
    try {
        PdfSink sink(failed);
        // A page goes in before the failure, so that there is output to throw away and not merely
        // an empty sink.
        sink.addPage(Page{1, {textItem("half", {QStringLiteral("宋体"), 9, false}, 10, 10)}});
        throw std::runtime_error("fill-in failed");
    } catch (const std::runtime_error&) {}
    EXPECT_FALSE(QFile::exists(failed));

    const QString closedByDestructor = dir.filePath("closed.pdf");
    {
        PdfSink sink(closedByDestructor);
        sink.addPage(Page{1, {}});
    }
    EXPECT_EQ(pdfPageCount(closedByDestructor), 1);
}

// The two sinks report the same trouble at different moments. The PDF is a single file and fails
// on construction; the PNG sink writes one file per page, so it is built without complaint outside
// the `try` and fails with its first page.
TEST(OutputFiles, UnwritablePlaceIsAClearError) {
    const QString missingFolder = QStringLiteral("/nonexistent-slipforge-folder/out");
    try {
        PdfSink sink(missingFolder + ".pdf");
        FAIL() << "no error";
    } catch (const EngineError& error) {
        // Only the start of the message is compared, which pins the kind of file and its full path
        // and leaves the rest of the wording free.
        EXPECT_TRUE(
            QString::fromUtf8(error.what()).startsWith("Cannot write the PDF file \"" + missingFolder + ".pdf\""))
            << error.what();
    }
    PngSink png(missingFolder, 72);
    try {
        png.addPage(Page{1, {}});
        FAIL() << "no error";
    } catch (const EngineError& error) {
        // The path named is that of the page's own file, the base name plus the page number: "out"
        // and page 1 give "out-1.png".
        EXPECT_TRUE(
            QString::fromUtf8(error.what()).startsWith("Cannot write the PNG file \"" + missingFolder + "-1.png\""))
            << error.what();
    }
}

// An output never turns a FIFO of its name into a file: the Save as PDF of
// the preview names its file through a dialog, with no check of its own.
TEST(OutputFiles, AFifoWithTheOutputsNameStaysAFifo) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("copy.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Which of the three steps refuses is left open; the test asks only that an error comes before
    // the output counts as put in place.
    try {
        OutputFile output(fifo, QStringLiteral("PDF"));
        output.device().write("%PDF-1.4\n");
        output.commit();
        FAIL() << "put in place";
    } catch (const EngineError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("no regular file")) << error.what();
    }
    // `lstat` looks at the name itself, without following a link and without opening it; opening a
    // FIFO to read could block until a writer appears.
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    // `System` is needed for Qt to list a FIFO at all, and `Hidden` for a temporary file, whose
    // name starts with a dot. The output has been destroyed by now, so its own clean-up is part of
    // what is checked.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("copy.pdf")})
        << "no temporary file stays";
}

// The temporary file of an output, ".<name>.XXXXXX" beside it.
QString temporaryOf(const QTemporaryDir& dir, const QString& name) {
    // Each question mark stands for exactly one character, so the pattern asks for a six-character
    // ending. It also fits leftovers of the same output, hence a caller must look before it
    // creates any.
    const QStringList found =
        QDir(dir.path()).entryList({"." + name + ".??????"}, QDir::AllEntries | QDir::Hidden | QDir::System);
    // Not an `ASSERT`, which cannot be used in a function that returns a value; with nothing found
    // the caller gets an empty path.
    EXPECT_EQ(found.size(), 1) << found.join(' ').toStdString();
    return found.isEmpty() ? QString() : dir.filePath(found.front());
}

// A link planted under the temporary name while the output is written is
// never renamed into place: the output there stays as it was.
TEST(OutputFiles, LinkPlantedAtTheTemporaryNameIsNeverPutInPlace) {
    QTemporaryDir dir;
    const QString target = dir.filePath("passwd");
    const QString final = dir.filePath("b1.pdf");
    // Both the file the link will point to and an earlier output exist beforehand, so a wrong
    // replacement would have something to destroy.
    for (const auto& [file, bytes] :
         {std::pair{target, QByteArray("root:x:0:0")}, std::pair{final, QByteArray("earlier")}}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    OutputFile output(final, "PDF");
    output.device().write("%PDF-1.4 whole");
    const QString temporary = temporaryOf(dir, "b1.pdf");
    // The name has to be freed first, because a link is not created over an existing file. The
    // output still holds its own file open, but the name now leads elsewhere.
    ASSERT_TRUE(QFile::remove(temporary));
    ASSERT_TRUE(QFile::link(target, temporary));

    try {
        output.commit();
        FAIL() << "the link was put in place";
    } catch (const EngineError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("its temporary file was replaced")) << error.what();
    }
    // Renaming a symbolic link moves the link and not its target, so a commit that trusted the
    // name alone would leave a link here.
    EXPECT_FALSE(QFileInfo(final).isSymLink());
    QFile earlier(final);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier");
}

// A cleaner removes what killed processes left, never a file being written.
TEST(OutputFiles, AbandonedTemporariesGoThoseBeingWrittenStay) {
    QTemporaryDir dir;
    // Both names have the full form: a leading dot, one of the listed output names, and six
    // letters or digits.
    const QStringList abandoned{".a.pdf.Zz99Zz", ".b.json.000000"};
    // Each of these misses the form by one point: five characters at the end instead of six, an
    // output name that is not listed, no leading dot, and a hyphen among the six.
    const QStringList others{".a.pdf.Zz99Z", ".c.pdf.Zz99Zz", "a.pdf.Zz99Zz", ".a.pdf.Zz-9Zz"};
    OutputFile live(dir.filePath("a.pdf"), "PDF");
    live.device().write("%PDF-1.4 being written");
    // Looked up before the loop below creates its files: ".a.pdf.Zz99Zz" fits the same pattern,
    // and `temporaryOf` expects a single match.
    const QString temporary = temporaryOf(dir, "a.pdf");
    for (const QString& name : abandoned + others) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The live temporary also has a listed name and the right form, so its name alone cannot spare
    // it. The result counts the files removed, here two.
    EXPECT_EQ(removeAbandonedTemporaries(dir.path(), {"a.pdf", "b.json"}), int(abandoned.size()));
    for (const QString& name : abandoned) EXPECT_FALSE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    for (const QString& name : others) EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(temporary));
    // Committing after the sweep shows that the file being written was left usable and not merely
    // present under its name.
    live.commit();
    QFile written(dir.filePath("a.pdf"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "%PDF-1.4 being written");
}

// The size is that of an A4 sheet rounded to whole pixels: 210 mm at 72 dpi is 595.28 and gives
// 595, 297 mm is 841.89 and gives 842.
struct PngCase {
    int dpi;
    QSize size;

    // GoogleTest finds this by argument lookup when it prints the parameter; without it a failure
    // would show the raw bytes of the struct.
    friend void PrintTo(const PngCase& png, std::ostream* out) { *out << png.dpi << " dpi"; }
};

class PngOutput : public ::testing::TestWithParam<PngCase> {};

// Renders one page and loads it back, checking on the way that the sink names the file after the
// page's own number: page 4 becomes "page-4.png" even when it is the only page. If no file was
// listed, the result is a null image.
QImage renderPng(const Page& page, int dpi, QTemporaryDir& dir) {
    PngSink sink(dir.filePath("page"), dpi);
    sink.addPage(page);
    sink.finish();
    EXPECT_EQ(sink.files(), QStringList{dir.filePath(QStringLiteral("page-%1.png").arg(page.number))});
    return QImage(sink.files().value(0));
}

// Rounds down because pixel n covers the span from n to n + 1: 35 mm at 72 dpi is 99.21, which
// lies in pixel 99.
int pixelsFromMm(double mm, int dpi) { return static_cast<int>(std::floor(mm * dpi / 25.4)); }

// The sheet at the asked resolution, white, with shapes outlined by a line one
// device pixel wide at every resolution.
TEST_P(PngOutput, WholeSheetAtResolutionWithHairlineOutlines) {
    const auto [dpi, size] = GetParam();
    const QColor headingBlue(195, 203, 225);
    QTemporaryDir dir;
    const QImage image = renderPng(Page{4, {shapeItem({20, 30, 60, 10}, headingBlue)}}, dpi, dir);
    ASSERT_EQ(image.size(), size);
    // The far corner shows that the background reaches the last row and column of the sheet.
    EXPECT_EQ(image.pixelColor(size.width() - 1, size.height() - 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(pixelsFromMm(50, dpi), pixelsFromMm(35, dpi)), headingBlue);

    // Across the shape's middle row: two black runs, each one pixel wide.
    const int row = pixelsFromMm(35, dpi);
    // Only exact black counts, so an outline smeared over two pixels as grey would be missed and a
    // thicker one would add columns; either way the count is no longer two.
    std::vector<int> blackColumns;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, row) == QColor(Qt::black)) blackColumns.push_back(x);
    ASSERT_EQ(blackColumns.size(), 2u);
    // The box runs from 20 to 80 mm, which at 72 dpi is 56.69 and 226.77. One pixel of tolerance
    // leaves open which way the edge is rounded.
    EXPECT_NEAR(blackColumns[0], 20 * dpi / 25.4, 1);
    EXPECT_NEAR(blackColumns[1], 80 * dpi / 25.4, 1);
}

// Test names may hold only letters, digits and underscores, so the cases are called "72dpi" and
// the like.
INSTANTIATE_TEST_SUITE_P(Resolutions, PngOutput,
                         ::testing::Values(PngCase{72, {595, 842}}, PngCase{96, {794, 1123}},
                                           PngCase{200, {1654, 2339}}),
                         [](const auto& info) { return std::to_string(info.param.dpi) + "dpi"; });

TEST(PngPictures, StretchedFillsItsBoxAndNaturalSizeIsClippedToIt) {
    constexpr int dpi = 96;
    // The box is 2:1 but the bitmap 4:3. Keeping the ratio would make the picture only 26.7 mm
    // wide and leave white strips at the sides, where the first two points below are read.
    const RectMm stretchedBox{100, 100, 40, 20};
    const RectMm centredBox{20, 150, 20, 20};
    // 200 px at 96 dpi is 52.92 mm: centred on the box, it overflows it on all sides.
    const double side = 200 * MmPerDesignPixel;
    const RectMm centredImage{30 - side / 2, 160 - side / 2, side, side};
    QTemporaryDir dir;
    const QImage image = renderPng(Page{1,
                                        {pictureItem(stretchedBox, stretchedBox, Qt::red, {4, 3}),
                                         pictureItem(centredBox, centredImage, Qt::blue, {200, 200})}},
                                   dpi, dir);
    for (auto [x, y] : {std::pair{100.5, 100.5}, {139.5, 119.5}, {120.0, 110.0}})
        EXPECT_EQ(image.pixelColor(pixelsFromMm(x, dpi), pixelsFromMm(y, dpi)), QColor(Qt::red)) << x << "," << y;
    // One millimetre beyond the right edge, which lies at 140 mm.
    EXPECT_EQ(image.pixelColor(pixelsFromMm(141, dpi), pixelsFromMm(110, dpi)), QColor(Qt::white));

    EXPECT_EQ(image.pixelColor(pixelsFromMm(20.5, dpi), pixelsFromMm(150.5, dpi)), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(pixelsFromMm(39.5, dpi), pixelsFromMm(169.5, dpi)), QColor(Qt::blue));
    // One point a millimetre outside each edge of the box. The unclipped image spans about 3.5 to
    // 56.5 mm across and 133.5 to 186.5 mm down, so it would cover all four.
    for (auto [x, y] : {std::pair{19.0, 160.0}, {41.0, 160.0}, {30.0, 149.0}, {30.0, 171.0}})
        EXPECT_EQ(image.pixelColor(pixelsFromMm(x, dpi), pixelsFromMm(y, dpi)), QColor(Qt::white)) << x << "," << y;
}

// A bitmap comes out of the PDF pixel for pixel (no JPEG), and one bitmap on
// several pages is stored once.
TEST(PdfPictures, StoredLosslesslyAndOnce) {
    // Noise is the hardest case for lossy compression: hardly any pixel would survive it
    // unchanged, while a flat colour might.
    auto noise = std::make_shared<QImage>(37, 23, QImage::Format_RGB32);
    // A fixed seed gives the same picture on every run; the unsigned arithmetic simply wraps at 32
    // bits.
    quint32 seed = 12345;
    for (int y = 0; y < noise->height(); ++y)
        for (int x = 0; x < noise->width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits of the state become red, green and blue under a full alpha byte.
            noise->setPixel(x, y, 0xff000000u | (seed >> 8));
        }
    PageItem picture = pictureItem({20, 20, 40, 30}, {20, 20, 40, 30}, Qt::red, {1, 1});
    // Replaces the one-pixel placeholder. Both pages below copy the item, so they hold the same
    // bitmap by pointer.
    picture.image = noise;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("pictures.pdf");
    {
        PdfSink sink(pdf);
        sink.addPage(Page{1, {picture}});
        sink.addPage(Page{2, {picture}});
        sink.finish();
    }
    const QString list = testing::runTool("pdfimages", {"-list", pdf});
    EXPECT_FALSE(list.contains(QStringLiteral("jpeg"))) << list.toStdString();
    testing::runTool("pdfimages", {"-png", "-f", "1", "-l", "1", pdf, dir.filePath("extracted")});
    // Images of different formats never compare equal in Qt, and the PNG may load in another one,
    // so it is brought to the format of the original first.
    const QImage extracted = QImage(dir.filePath("extracted-000.png")).convertToFormat(QImage::Format_RGB32);
    // The bitmap is 37 by 23 pixels but is painted on 40 by 30 mm, so an equal size shows that it
    // was stored as it is and not resampled to fit.
    ASSERT_EQ(extracted.size(), noise->size());
    EXPECT_EQ(extracted, *noise);
    // Both pages show the one stored image.
    const QRegularExpression objects(
        QStringLiteral(R"(image\s+\S+\s+\S+\s+\S+\s+\S+\s+\S+\s+\S+\s+\S+\s+\S+\s+(\d+))"));
    QStringList shown;
    for (auto it = objects.globalMatch(list); it.hasNext();) shown << it.next().captured(1);
    EXPECT_EQ(shown.size(), 2) << list.toStdString();
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 1) << list.toStdString();
}

// Rasterised output of a page, by way of the file format under test.
struct RasterRoute {
    const char* name;
    std::function<QImage(const Page&, QTemporaryDir&)> render;

    friend void PrintTo(const RasterRoute& route, std::ostream* out) { *out << route.name; }
};

// Leaves the completion of the PDF to the sink's destructor, so the inner block must end before
// the tool reads the file. With `-singlefile` the tool adds no page number to the output name.
QImage pdfRasterised(const Page& page, QTemporaryDir& dir) {
    const QString pdf = dir.filePath("page.pdf");
    {
        PdfSink sink(pdf);
        sink.addPage(page);
    }
    testing::runTool("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir.filePath("rasterised")});
    return QImage(dir.filePath("rasterised.png"));
}

// Counts the dark pixels in a horizontal band of the sheet. The scale is taken from the image
// width, so it suits either route: 2480 pixels over 210 mm make 11.81 per mm, and the band from 22
// to 33 mm covers rows 259 to 388. Smoothed edge pixels count once they are darker than mid-grey.
int darkPixels(const QImage& image, double topMm, double bottomMm) {
    const double pixelsPerMm = image.width() / PageGeometry::PaperWidth;
    int dark = 0;
    for (int y = int(topMm * pixelsPerMm); y < int(bottomMm * pixelsPerMm); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

class BoldSong : public ::testing::TestWithParam<RasterRoute> {};

// The Song faces have no bold style of their own: bold must still come out
// clearly heavier than regular at 300 dpi, on paper and in PDF as on screen.
TEST_P(BoldSong, PrintsHeavierThanRegular) {
    const QString title = QStringLiteral("基金账户余额证明");
    const Page page{1,
                    {textItem(title, {QStringLiteral("宋体"), 16, false}, 20, 30),
                     textItem(title, {QStringLiteral("宋体"), 16, true}, 20, 50)}};
    QTemporaryDir dir;
    const QImage image = GetParam().render(page, dir);
    ASSERT_FALSE(image.isNull());
    // Both bands reach from 8 mm above the baseline to 3 mm below it, room enough for 16-point
    // glyphs of 5.6 mm, and they do not overlap.
    const int regular = darkPixels(image, 22, 33);
    const int bold = darkPixels(image, 42, 53);
    // Without ink in the regular line the comparison below would pass for any bold text.
    ASSERT_GT(regular, 0);
    // The layout does not move: bold keeps the regular advances.
    EXPECT_DOUBLE_EQ(Fonts::textWidthMm({QStringLiteral("宋体"), 16, true}, title + "ABC123"),
                     Fonts::textWidthMm({QStringLiteral("宋体"), 16, false}, title + "ABC123"));
    // Stems thickened by 1/24 em give these 16-point glyphs about half as much ink again.
    EXPECT_GT(bold, regular * 1.2) << "regular " << regular << ", bold " << bold;
}

INSTANTIATE_TEST_SUITE_P(Outputs, BoldSong,
                         ::testing::Values(RasterRoute{"Pdf", pdfRasterised},
                                           RasterRoute{"Png",
                                                       [](const Page& page, QTemporaryDir& dir) {
                                                           // The same resolution as the PDF route uses, so one
                                                           // threshold serves both.
                                                           return renderPng(page, 300, dir);
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace slipforge::docframe
