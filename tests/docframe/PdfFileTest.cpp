// The PDF writer's file layer: values written as readers read them, objects
// given in any order and gathered into object streams found again through the
// cross-reference stream by qpdf, and every way of making a broken file
// refused with an error rather than written.

#include "docframe/pdf/PdfFile.h"
#include "docframe/EngineError.h"
#include "docframe/pdf/PdfContent.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace slipforge::docframe::pdf {
namespace {

struct NumberCase {
    double value;
    int decimals;
    const char* text;
};

TEST(PdfSyntax, NumbersRoundOnceAndPrintPlainDigits) {
    const std::vector<NumberCase> cases{
        {0, 4, "0"},
        {-0.00001, 4, "0"}, // never "-0"
        {1.5, 4, "1.5"},
        {-2.25, 1, "-2.3"}, // halves away from zero
        {123.456789, 4, "123.4568"},
        {0.0001, 4, "0.0001"},
        {0.05, 2, "0.05"},
        {-0.004, 2, "0"},
        {10.1, 3, "10.1"},
        {7, 0, "7"},
        {841.8898, 4, "841.8898"},
        {-595.27559, 2, "-595.28"},
        {1e20, 4, "0"}, // beyond any reader's numbers: not printed as digits
        {std::numeric_limits<double>::quiet_NaN(), 4, "0"},
        {std::numeric_limits<double>::infinity(), 4, "0"},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(pdfNumber(c.value, c.decimals), c.text) << c.value;
}

// A fill that would change no pixel is left out: a label's ground on the
// frame filled just before, in the same colour, clear of the frame's
// outline. Anything that might show is written.
struct GroundCase {
    const char* name;
    void (*before)(PdfContent&); // what is painted between the frame and the label
    RectMm label;
    QColor colour;
    bool written;
};

TEST(PdfContent, LeavesOutOnlyAFillThatChangesNoPixel) {
    const RectMm frame{10, 10, 40, 8};
    const RectMm inside{12, 12, 30, 4};
    const auto nothing = [](PdfContent&) {};
    const std::vector<GroundCase> cases{
        {"inside, same colour", nothing, inside, Qt::white, false},
        {"another colour", nothing, inside, QColor(200, 200, 255), true},
        {"over the frame's outline", nothing, {10.2, 12, 30, 4}, Qt::white, true},
        {"partly outside", nothing, {12, 12, 40, 4}, Qt::white, true},
        {"after text",
         [](PdfContent& content) {
             content.beginText();
             content.showGlyphs("0001");
             content.endText();
         },
         inside, Qt::white, true},
        {"after a line",
         [](PdfContent& content) {
             content.rectangle({0, 0, 5, 5}), content.stroke();
         },
         inside, Qt::white, true},
        {"after a picture",
         [](PdfContent& content) {
             content.drawImage("Im1", {11, 11, 5, 5});
         },
         inside, Qt::white, true},
        {"after marked content only", [](PdfContent& content) { content.raw("EMC\n/P <</MCID 0>> BDC\n"); }, inside,
         Qt::white, false},
    };
    for (const GroundCase& c : cases) {
        PdfContent content;
        content.fillColour(Qt::white);
        content.lineWidth(0);
        content.rectangle(frame);
        content.fillAndStroke();
        c.before(content);
        const std::size_t before = content.bytes().size();
        content.fillRectangle(c.label, c.colour);
        EXPECT_EQ(content.bytes().size() > before, c.written) << c.name << ": " << content.bytes();
    }
    // A fill's ground holds for the next fill within it, however many.
    PdfContent content;
    content.fillRectangle(frame, Qt::white);
    const std::size_t afterFrame = content.bytes().size();
    content.fillRectangle(inside, Qt::white);
    content.fillRectangle({11, 11, 38, 6}, Qt::white);
    EXPECT_EQ(content.bytes().size(), afterFrame);
}

TEST(PdfSyntax, NamesAndStringsEscapeWhatAReaderWouldMisread) {
    EXPECT_EQ(pdfName("Type"), "/Type");
    EXPECT_EQ(pdfName("ABCDEF+Song Ti#1/(x)"), "/ABCDEF+Song#20Ti#231#2F#28x#29");
    EXPECT_EQ(pdfName(std::string("a\0b\xE4", 4)), "/a#00b#E4");
    EXPECT_EQ(pdfByteString("a(b)\\c\rd"), "(a\\(b\\)\\\\c\\rd)");
    EXPECT_EQ(pdfTextString(QStringLiteral("Slipforge 1.0")), "(Slipforge 1.0)");
    EXPECT_EQ(pdfTextString(QStringLiteral("确认书")), "<FEFF786E8BA44E66>");
    // A line break is not printable ASCII: written as UTF-16, never raw.
    EXPECT_EQ(pdfTextString(QStringLiteral("a\nb")), "<FEFF0061000A0062>");
    EXPECT_EQ(pdfTextString(QString()), "()");
    PdfDictionary dictionary;
    dictionary.set("Type", "/Page").set("Count", "3").set("Kids", "[1 0 R]").set("Title", "(x)");
    EXPECT_EQ(dictionary.text(), "<</Type/Page/Count 3/Kids[1 0 R]/Title(x)>>");
}

// A small file with one page, and `objects` objects besides, each naming its
// own number; the first refers to the last before it is written.
QByteArray fileWith(int objects) {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    PdfFile file(bytes);
    const ObjectRef pages = file.reserve();
    const ObjectRef page = file.reserve();
    std::vector<ObjectRef> numbered;
    for (int i = 0; i < objects; ++i) numbered.push_back(file.reserve());
    for (int i = objects - 1; i >= 0; --i) {
        std::string value = "<</N " + std::to_string(i);
        if (i == 0) value += "/Last " + pdfReference(numbered.back());
        file.put(numbered[std::size_t(i)], value + ">>");
    }
    const ObjectRef content = file.addStream({}, "0 0 1 rg 10 10 100 100 re f\n");
    file.put(page, "<</Type/Page/Parent " + pdfReference(pages) + "/MediaBox[0 0 595 842]/Contents " +
                       pdfReference(content) + ">>");
    file.put(pages, "<</Type/Pages/Kids[" + pdfReference(page) + "]/Count 1>>");
    file.finish(file.add("<</Type/Catalog/Pages " + pdfReference(pages) + ">>"),
                file.add("<</Title " + pdfTextString(QStringLiteral("测试")) + ">>"));
    return bytes.data();
}

TEST(PdfFile, ObjectsInAnyOrderAreFoundThroughTheCrossReferenceStream) {
    constexpr int Objects = 1000; // several object streams
    const QByteArray bytes = fileWith(Objects);
    EXPECT_TRUE(bytes.startsWith("%PDF-1.7\n%"));
    EXPECT_TRUE(bytes.endsWith("%%EOF\n"));

    QPDF pdf;
    pdf.processMemoryFile("written", bytes.constData(), std::size_t(bytes.size()));
    int found = 0;
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        if (!object.isDictionary() || !object.hasKey("/N")) continue;
        ++found;
        // Objects are numbered after the page tree's two, in the order reserved.
        EXPECT_EQ(object.getObjectID(), object.getKey("/N").getIntValueAsInt() + 3);
    }
    EXPECT_EQ(found, Objects);
    EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(), "测试");
    EXPECT_EQ(pdf.getAllPages().size(), 1U);
    EXPECT_FALSE(pdf.anyWarnings());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("objects.pdf"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    out.close();
    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    ASSERT_TRUE(check.waitForFinished(30000));
    const QString report = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    EXPECT_EQ(check.exitCode(), 0) << report.toStdString();
    EXPECT_FALSE(report.contains(QLatin1String("WARNING"))) << report.toStdString();

    // The same objects give the same bytes; others another document ID.
    EXPECT_EQ(fileWith(Objects), bytes);
    const QByteArray other = fileWith(Objects - 1);
    const auto id = [](const QByteArray& file) { return file.mid(file.lastIndexOf("/ID[") + 4, 34); };
    EXPECT_NE(id(other), id(bytes));
}

// Streams compressed on another thread, among objects and streams written at
// once, then in a long run of their own (more than may wait at once): each
// where the cross-reference says, with its own data, and the same bytes on
// every run whatever the threads' timing.
QByteArray fileOfStreamsSoon(int streams) {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    PdfFile file(bytes);
    std::string kids;
    for (int i = 0; i < streams; ++i) {
        const ObjectRef stream = file.reserve();
        std::string data = "stream " + std::to_string(i) + ' ' + std::string(std::size_t(i) * 97, char('a' + i % 26));
        file.putStreamSoon(stream, PdfDictionary().set("N", pdfInteger(i)), std::move(data));
        if (i % 3 == 0 && i < streams / 2) file.addStream(PdfDictionary().set("At", pdfInteger(i)), "written at once");
        kids += pdfReference(file.add("<</Soon " + pdfReference(stream) + ">>")) + ' ';
    }
    file.finish(file.add("<</Type/Catalog/Soon[" + kids + "]>>"), file.add("<<>>"));
    return bytes.data();
}

TEST(PdfFile, StreamsCompressedOnAnotherThreadKeepTheirPlace) {
    constexpr int Streams = 300; // object streams fill and are written between them
    const QByteArray bytes = fileOfStreamsSoon(Streams);
    QPDF pdf;
    pdf.processMemoryFile("written", bytes.constData(), std::size_t(bytes.size()));
    QPDFObjectHandle soon = pdf.getRoot().getKey("/Soon");
    ASSERT_EQ(soon.getArrayNItems(), Streams);
    for (int i = 0; i < Streams; ++i) {
        QPDFObjectHandle stream = soon.getArrayItem(i).getKey("/Soon");
        ASSERT_TRUE(stream.isStream()) << i;
        EXPECT_EQ(stream.getDict().getKey("/N").getIntValueAsInt(), i);
        const auto buffer = stream.getStreamData(qpdf_dl_generalized);
        const std::string data(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
        EXPECT_EQ(data, "stream " + std::to_string(i) + ' ' + std::string(std::size_t(i) * 97, char('a' + i % 26)));
    }
    EXPECT_FALSE(pdf.anyWarnings());
    for (int run = 0; run < 3; ++run) EXPECT_EQ(fileOfStreamsSoon(Streams), bytes) << "run " << run;
}

TEST(PdfFile, RefusesWhatWouldMakeABrokenFile) {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        PdfFile file(bytes);
        const ObjectRef object = file.add("1");
        EXPECT_THROW(file.put(object, "2"), EngineError) << "one object written twice";
        EXPECT_THROW(file.put(ObjectRef{}, "2"), EngineError) << "an object never numbered";
        EXPECT_THROW(file.put(ObjectRef{999}, "2"), EngineError) << "an object never numbered";
        EXPECT_THROW(file.putStream(object, {}, "data"), EngineError) << "one object written twice";
        file.reserve();
        EXPECT_THROW(file.finish(object, object), EngineError) << "an object numbered and never written";
    }
}

TEST(PdfFile, ADeviceThatRefusesBytesFailsTheFile) {
    QBuffer closed; // never opened: every write is refused
    PdfFile file(closed);
    const ObjectRef catalog = file.add("<</Type/Catalog>>");
    try {
        file.finish(catalog, file.add("<<>>"));
        FAIL() << "a file whose bytes were refused was finished";
    } catch (const EngineError& error) {
        EXPECT_NE(std::string(error.what()).find("could not be written"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace slipforge::docframe::pdf
