// slipforge-render's PDFs are the same bytes whenever the same job is rendered
// with the same options, so that a run report's checksum shows a re-run made
// the same document: rendered twice, in another second, time zone, output
// name and process, a PDF or PDF/A comes out identical, and an encrypted one
// differs only in what AES-256 must draw at random. The creation date is
// SOURCE_DATE_EPOCH's, or there is none, for every reader.

#include "tests/app/RenderFixture.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace slipforge::testing {
namespace {

const QString Job = QStringLiteral(SLIPFORGE_EXAMPLES_DIR "/personal-confirmation.job");
const QString ExamplePictures = QStringLiteral(SLIPFORGE_EXAMPLES_DIR "/pic");
const QString DebianPython = QStringLiteral("/usr/bin/python3");
const QString Password = QStringLiteral("154321"); // the last six characters of header field 14

// 1700000000 seconds after 1970 began, in UTC.
const QByteArray Epoch = "1700000000";
const QString EpochPdfDate = QStringLiteral("D:20231114221320Z");
const QString EpochIsoDate = QStringLiteral("2023-11-14T22:13:20Z");

enum class Kind { Plain, PdfA, Encrypted };

struct Case {
    const char* name;
    Kind kind;
    std::optional<QByteArray> epoch; // SOURCE_DATE_EPOCH, or unset

    QStringList options() const {
        switch (kind) {
        case Kind::Plain: return {};
        case Kind::PdfA: return {QStringLiteral("--pdfa")};
        case Kind::Encrypted: return {QStringLiteral("--password"), QStringLiteral("14:6")};
        }
        return {};
    }
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

const std::vector<Case> Cases{
    {"Plain", Kind::Plain, std::nullopt},         {"PlainWithEpoch", Kind::Plain, Epoch},
    {"PdfA", Kind::PdfA, std::nullopt},           {"PdfAWithEpoch", Kind::PdfA, Epoch},
    {"Encrypted", Kind::Encrypted, std::nullopt}, {"EncryptedWithEpoch", Kind::Encrypted, Epoch},
};

class ReproduciblePdf : public RenderProgramTest {
public:
    QProcessEnvironment environment(const std::optional<QByteArray>& epoch, const QString& zone) const {
        QProcessEnvironment env = headlessEnvironment(runtime.path());
        env.remove(QStringLiteral("SOURCE_DATE_EPOCH"));
        if (epoch) env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QString::fromLatin1(*epoch));
        env.insert(QStringLiteral("TZ"), zone);
        return env;
    }

    ProcessResult renderIn(const QProcessEnvironment& env, const QString& output, const QStringList& options) {
        return runProcess(Renderer,
                          QStringList{"--jobs", "1", "--pictures", ExamplePictures, "-o", path(output)} + options +
                              QStringList{Job},
                          work.path(), env, 120000);
    }

    // A reader's output, run in UTC so that dates read the same everywhere.
    QString read(const QString& program, const QStringList& arguments) {
        const ProcessResult result = runProcess(program, arguments, work.path(), environment(std::nullopt, "UTC"));
        EXPECT_EQ(result.exitCode, 0) << program.toStdString() << ": " << result.standardError.toStdString();
        return result.standardOutput.trimmed();
    }

    QByteArray bytes(const QString& file) const {
        QFile in(path(file));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

// Where two files part, for the failure message.
std::string firstDifference(const QByteArray& a, const QByteArray& b) {
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at byte " +
           std::to_string(at) + ": \"" + a.mid(std::max<qsizetype>(0, at - 40), 80).toStdString() + "\"";
}

// The trailer's /ID pairs, unencrypted even in an encrypted file.
QStringList documentIds(const QByteArray& pdf) {
    static const QRegularExpression id(QStringLiteral(R"(/ID\s*\[\s*<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*\])"));
    QStringList ids;
    for (auto it = id.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) ids << it.next().captured(0);
    return ids;
}

// Every Info dictionary's creation date as pdfminer gives it; "None" for one
// without. pdfminer leaves AES padding on decrypted strings.
const QString PdfminerDates = QStringLiteral(R"(
import sys
from pdfminer.pdfparser import PDFParser
from pdfminer.pdfdocument import PDFDocument
with open(sys.argv[1], "rb") as f:
    document = PDFDocument(PDFParser(f), password=sys.argv[2])
    for info in document.info:
        date = info.get("CreationDate")
        print(date.rstrip(bytes(range(1, 17))).decode("latin-1") if date else None)
)");

class ReproducibleCase : public ReproduciblePdf, public ::testing::WithParamInterface<Case> {};

TEST_P(ReproducibleCase, RenderedTwiceTheSameBytesAndTheDateForEveryReader) {
    const Case& c = GetParam();
    // The second run in another second and another time zone, so that any
    // clock time left in the file shows.
    const qint64 firstSecond = QDateTime::currentSecsSinceEpoch();
    const ProcessResult first = renderIn(environment(c.epoch, "UTC"), "first.pdf", c.options());
    ASSERT_EQ(first.exitCode, 0) << first.standardError.toStdString();
    for (int wait = 0; wait < 12 && QDateTime::currentSecsSinceEpoch() == firstSecond; ++wait) QThread::msleep(100);
    const ProcessResult second = renderIn(environment(c.epoch, "Asia/Shanghai"), "second.pdf", c.options());
    ASSERT_EQ(second.exitCode, 0) << second.standardError.toStdString();
    const QByteArray a = bytes("first.pdf");
    const QByteArray b = bytes("second.pdf");
    ASSERT_FALSE(a.isEmpty());

    // qpdf finds the file sound: every offset and object where the
    // cross-reference says.
    read("qpdf", {"--password=" + Password, "--check", path("first.pdf")});
    const QStringList ids = documentIds(a);
    EXPECT_FALSE(ids.isEmpty()) << "the trailer has a document ID";
    if (c.kind == Kind::Encrypted) {
        EXPECT_FALSE(a == b) << "fresh salts, keys and IVs for each file";
        EXPECT_EQ(a.size(), b.size());
        EXPECT_EQ(ids.join(' ').toStdString(), documentIds(b).join(' ').toStdString()) << "the ID, in clear";
        for (const QString& name : {QStringLiteral("first"), QStringLiteral("second")})
            read("qpdf",
                 {"--password=" + Password, "--decrypt", "--static-id", path(name + ".pdf"), path(name + "-open.pdf")});
        const QByteArray openA = bytes("first-open.pdf");
        ASSERT_FALSE(openA.isEmpty());
        const QByteArray openB = bytes("second-open.pdf");
        EXPECT_TRUE(openA == openB) << firstDifference(openA, openB);
    } else {
        EXPECT_TRUE(a == b) << firstDifference(a, b);
        // The XMP, readable here, carries the same date as the Info dictionary.
        EXPECT_EQ(a.contains("<xmp:CreateDate>" + EpochIsoDate.toLatin1() + "</xmp:CreateDate>"), c.epoch.has_value());
        EXPECT_EQ(a.contains("xmp:CreateDate"), c.epoch.has_value());
    }
    if (c.kind == Kind::PdfA) {
        const ProcessResult check =
            runProcess(DebianPython, {SLIPFORGE_SOURCE_DIR "/tests/app/check-pdfa.py", path("first.pdf")}, work.path(),
                       environment(std::nullopt, "UTC"));
        EXPECT_EQ(check.exitCode, 0) << check.standardOutput.toStdString() << check.standardError.toStdString();
    }

    const QString pdf = path("second.pdf");
    const QString password = c.kind == Kind::Encrypted ? Password : QString();
    static const QRegularExpression infoDate(QStringLiteral("^CreationDate:\\s+(.*)$"),
                                             QRegularExpression::MultilineOption);
    const QString poppler = infoDate.match(read("pdfinfo", {"-isodates", "-upw", password, pdf})).captured(1);
    const QString mupdf = read("mutool", {"show", "-p", password, pdf, "trailer/Info/CreationDate"});
    const QString pdfminer = read(DebianPython, {"-c", PdfminerDates, pdf, password});
    EXPECT_EQ(poppler.toStdString(), (c.epoch ? EpochIsoDate : QString()).toStdString()) << "pdfinfo";
    EXPECT_EQ(mupdf.toStdString(), (c.epoch ? "(" + EpochPdfDate + ")" : QStringLiteral("null")).toStdString())
        << "mutool";
    EXPECT_EQ(pdfminer.toStdString(), (c.epoch ? EpochPdfDate : QStringLiteral("None")).toStdString()) << "pdfminer";
}

INSTANTIATE_TEST_SUITE_P(Modes, ReproducibleCase, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A SOURCE_DATE_EPOCH that is not a plain count of seconds is refused, never
// taken for unset or for some other date: the call is refused before its
// first job, and no PDF is left.
TEST_F(ReproduciblePdf, MalformedEpochIsRefused) {
    for (const char* value :
         {"yesterday", "1700000000.5", "-1", "+1700000000", " 1700000000", "", "17e8", "253402300800"}) {
        for (const QStringList& options : {QStringList{}, QStringList{"--password", "14:6"}}) {
            SCOPED_TRACE(::testing::Message()
                         << "SOURCE_DATE_EPOCH=\"" << value << "\" " << options.join(' ').toStdString());
            const ProcessResult result = renderIn(environment(QByteArray(value), "UTC"), "refused.pdf", options);
            EXPECT_EQ(result.exitCode, 2) << "refused before any job";
            EXPECT_TRUE(
                result.standardError.contains(QStringLiteral("SOURCE_DATE_EPOCH is \"%1\"").arg(QLatin1String(value))))
                << result.standardError.toStdString();
            EXPECT_FALSE(QFile::exists(path("refused.pdf")));
        }
    }
}

} // namespace
} // namespace slipforge::testing
