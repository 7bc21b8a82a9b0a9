// slipforge-render's PDFs read back as an archive, a search index or a screen
// reader would: every printed line once in the text layer for poppler, MuPDF
// and pdfminer alike, the document's information, PDF/A-2b structure, AES-256
// e-statements, and nothing printed past the printable area.

#include "tests/app/RenderFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace slipforge::testing {
namespace {

const QString Examples = QStringLiteral(SLIPFORGE_EXAMPLES_DIR);
// An absolute path, so that PATH does not decide which interpreter runs the helper scripts.
const QString DebianPython = QStringLiteral("/usr/bin/python3");

// An example job, named without ".job", and the start of the values its PDF must carry as document
// information.
struct ExampleJob {
    const char* file;
    const char* title;
    const char* author;
    const char* subject;

    // GoogleTest finds this through the argument's type and uses it to show the parameter in
    // messages; otherwise it would print the struct's raw bytes.
    friend void PrintTo(const ExampleJob& job, std::ostream* out) { *out << job.file; }
};

const std::vector<ExampleJob> ExampleJobs{
    {"personal-confirmation", "基金账户信息确认书 — 张明华", "澄川基金", "个人基金账户信息确认书"},
    {"institutional-confirmation", "基金账户信息确认书", "澄川基金", "机构基金账户信息确认书"},
    {"fund-balance-certificate", "基金账户余额证明", "澄川基金管理有限公司", "基金账户余额证明"},
    {"plan-balance-certificate", "账户余额证明", "澄川财富资产管理有限公司", "资产管理计划账户余额证明"},
    {"transaction-statement", "交易对账单", "澄川基金", "基金交易对账单"},
};

// Fixture that renders jobs and hands the files to other programs. Its helpers are public because
// expectEveryLineOnce, a free function, calls tool() on it.
class PdfReadBack : public RenderProgramTest {
public:
    ProcessResult run(const QString& program, const QStringList& arguments) {
        return runProcess(program, arguments, work.path(), headlessEnvironment(runtime.path()), 120000);
    }

    // Renders a job; returns the output's path, or empty after a failure.
    QString render(const QString& job, const QString& output, const QStringList& options = {}) {
        // `options` follow the defaults and come before the job, so a caller can add, for example,
        // --format json.
        const ProcessResult result =
            run(Renderer, QStringList{QStringLiteral("--jobs"), QStringLiteral("1"), QStringLiteral("--pictures"),
                                      Examples + "/pic", QStringLiteral("-o"), path(output)} +
                              options + QStringList{job});
        // An EXPECT and not an ASSERT, because GoogleTest's ASSERT macros return without a value
        // and do not compile in a method that returns one. The empty path lets the caller stop.
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        return result.exitCode == 0 ? path(output) : QString();
    }

    // Runs a program that must succeed and returns what it printed. A nonzero exit code fails the
    // test by itself, so callers that want only the check, as with qpdf --check, ignore the
    // result.
    QString tool(const QString& program, const QStringList& arguments) {
        const ProcessResult result = run(program, arguments);
        EXPECT_EQ(result.exitCode, 0) << program.toStdString() << ": " << result.standardError.toStdString();
        return result.standardOutput;
    }
};

// Readers differ in the spaces they report between and within words, the
// ideographic space included; the characters themselves must agree.
QString withoutBlanks(QString text) {
    // Without the Unicode option \s matches only ASCII blanks and would leave the ideographic
    // space U+3000 in the text. Static, so the pattern is compiled once.
    static const QRegularExpression blanks(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
    return text.remove(blanks);
}

// One page's text as each reader gives it.
struct Reader {
    const char* name;
    std::function<QStringList(int page, const QString& pdf)> command; // program and arguments
};

// Each command writes a single page, counted from 1, to standard output. pdftotext takes a range,
// so the page is given as both first and last.
const std::vector<Reader> Readers{
    {"pdftotext -raw",
     [](int page, const QString& pdf) {
         return QStringList{"pdftotext", "-raw", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"};
     }},
    {"mutool draw",
     [](int page, const QString& pdf) {
         return QStringList{"mutool", "draw", "-q", "-F", "txt", pdf, QString::number(page)};
     }},
    {"pdf2txt",
     [](int page, const QString& pdf) {
         return QStringList{"pdf2txt", pdf, "--page-numbers", QString::number(page)};
     }},
};

// Every line a page prints is found in its text, in order and as often as the
// page prints it: a bold line struck three times as text would count three.
void expectEveryLineOnce(PdfReadBack& test, const QString& pdf, const QJsonArray& pages) {
    for (const Reader& reader : Readers) {
        for (const auto& pageValue : pages) {
            const QJsonObject page = pageValue.toObject();
            // The page number comes from the JSON rendering and is used as the page to read in the
            // PDF, so both files must be made from the same job.
            const int number = page.value("number").toInt();
            SCOPED_TRACE(::testing::Message() << reader.name << ", page " << number);
            QStringList command = reader.command(number, pdf);
            // Takes the program off the front; what stays in `command` is its arguments.
            const QString program = command.takeFirst();
            const QString text = withoutBlanks(test.tool(program, command));
            // Lines of blanks alone are left out: they become empty strings, and an empty string
            // is found at every position of a text.
            QStringList printed;
            for (const auto& item : page.value("items").toArray())
                for (const auto& line : item.toObject().value("lines").toArray())
                    if (!withoutBlanks(line.toObject().value("text").toString()).isEmpty())
                        printed << withoutBlanks(line.toObject().value("text").toString());
            // The separator keeps the end of one line and the start of the next from forming a
            // match that was never printed.
            const QString all = printed.join(QChar(u'\x1f'));
            // The expected count is taken from all printed lines, not fixed at 1, because a short
            // line can be part of a longer one. If a page prints "AB" and "ABC", "AB" must be
            // found twice and "ABC" once.
            for (const QString& line : printed) EXPECT_EQ(text.count(line), all.count(line)) << line.toStdString();
        }
    }
}

// A file that cannot be opened, invalid JSON or a missing "pages" gives an empty array and no
// error, so a caller that relies on a number of pages has to check it.
QJsonArray jsonPages(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(in.readAll()).object().value(QStringLiteral("pages")).toArray();
}

class ExamplePdf : public PdfReadBack, public ::testing::WithParamInterface<ExampleJob> {};

TEST_P(ExamplePdf, EveryLineOnceForEveryReaderAndTheDocumentNamed) {
    const QString job = Examples + "/" + GetParam().file + ".job";
    const QString pdf = render(job, "out.pdf");
    // The JSON rendering of the same job says which lines each page holds; it is the reference the
    // PDF's text is compared with.
    const QString json = render(job, "out.json", {"--format", "json"});
    ASSERT_FALSE(pdf.isEmpty());
    ASSERT_FALSE(json.isEmpty());
    expectEveryLineOnce(*this, pdf, jsonPages(json));

    const QString info = tool("pdfinfo", {pdf});
    // The explicit std::pair in the first element fixes the type; the other braces are converted
    // to it.
    for (const auto& [key, value] : {std::pair{"Title", GetParam().title},
                                     {"Author", GetParam().author},
                                     {"Subject", GetParam().subject},
                                     {"Creator", "Slipforge " SLIPFORGE_VERSION}}) {
        // pdfinfo prints one "Key:   value" per line, so ^ and $ must match at line ends. The
        // group starts after the blanks.
        const QRegularExpression line(QStringLiteral("^%1:\\s+(.*)$").arg(QLatin1String(key)),
                                      QRegularExpression::MultilineOption);
        // Only the start is compared, so a value may go on after the expected text. If the key is
        // absent the group is empty and the check fails.
        EXPECT_TRUE(line.match(info).captured(1).startsWith(QString::fromUtf8(value))) << key;
    }
}

// GoogleTest allows no dashes in test names, so "plan-balance-certificate" becomes
// "planbalancecertificate".
INSTANTIATE_TEST_SUITE_P(Examples, ExamplePdf, ::testing::ValuesIn(ExampleJobs), [](const auto& info) {
    QString name = QString::fromLatin1(info.param.file);
    return name.remove(QLatin1Char('-')).toStdString();
});

TEST_F(PdfReadBack, LongStatementEveryLineOnceForEveryReader) {
    const QString job = path("long.job");
    ASSERT_EQ(run(DebianPython, {QStringLiteral(SLIPFORGE_SOURCE_DIR "/bench/tools/make-statement-job.py"), "150", job})
                  .exitCode,
              0);
    const QString pdf = render(job, "long.pdf");
    const QString json = render(job, "long.json", {"--format", "json"});
    ASSERT_FALSE(pdf.isEmpty());
    const QJsonArray pages = jsonPages(json);
    // Makes sure that the generated job really runs over several pages, so that lines around page
    // breaks are covered too.
    ASSERT_GT(pages.size(), 3);
    expectEveryLineOnce(*this, pdf, pages);
}

// No line of the plan certificate ends right of 205 mm: the English lines
// that would are condensed, and only they.
TEST_F(PdfReadBack, NothingPrintsPastThePrintableArea) {
    const QString job = Examples + "/plan-balance-certificate.job";
    const QJsonArray pages = jsonPages(render(job, "plan.json", {"--format", "json"}));
    int condensed = 0;
    for (const auto& page : pages)
        for (const auto& itemValue : page.toObject().value("items").toArray()) {
            const QJsonObject item = itemValue.toObject();
            for (const auto& lineValue : item.value("lines").toArray()) {
                const QJsonObject line = lineValue.toObject();
                // Position and width are in millimetres; the extra 0.01 allows for rounding.
                EXPECT_LE(line.value("x").toDouble() + line.value("width").toDouble(), 205.01)
                    << item.value("name").toString().toStdString();
            }
            // Only a condensed font has a "stretch" entry, so items without one have nothing more
            // to check. The value is a percentage and must lie from 91 to 99.
            const QJsonValue stretch = item.value("font").toObject().value("stretch");
            if (stretch.isUndefined()) continue;
            ++condensed;
            EXPECT_LT(stretch.toInt(), 100);
            EXPECT_GT(stretch.toInt(), 90) << "condensed just enough";
        }
    EXPECT_GE(condensed, 2) << "QRLabel13 and QRLabel15 run past 205 mm";

    // Checks the same limit on the finished PDF, with word boxes measured by poppler instead of
    // the renderer's own numbers.
    const QString bbox = tool("pdftotext", {"-bbox", render(job, "plan.pdf"), "-"});
    const QRegularExpression word(QString::fromLatin1(R"re(<word xMin="[\d.]+" yMin="[\d.]+" xMax="([\d.]+)")re"));
    int words = 0;
    // The boxes are in points of 1/72 inch, so the limit of 205.1 mm is about 581.4 points.
    for (auto it = word.globalMatch(bbox); it.hasNext(); ++words)
        EXPECT_LE(it.next().captured(1).toDouble() * 25.4 / 72, 205.1);
    // Guards the loop above: if the pattern stopped matching pdftotext's output, no word would be
    // checked and the test would still pass.
    EXPECT_GT(words, 100);
}

TEST_F(PdfReadBack, PdfAHasItsStructure) {
    const QString pdf = render(Examples + "/transaction-statement.job", "archive.pdf", {"--pdfa"});
    ASSERT_FALSE(pdf.isEmpty());
    tool("qpdf", {"--check", pdf});
    const ProcessResult check =
        run(DebianPython, {QStringLiteral(SLIPFORGE_SOURCE_DIR "/tests/app/check-pdfa.py"), pdf});
    EXPECT_EQ(check.exitCode, 0) << check.standardOutput.toStdString() << check.standardError.toStdString();
    // The same checks tell an ordinary PDF apart.
    const QString plain = render(Examples + "/transaction-statement.job", "plain.pdf");
    // The control for the check above: a script that accepted everything would pass there, so it
    // must refuse the same job rendered without --pdfa.
    EXPECT_EQ(run(DebianPython, {QStringLiteral(SLIPFORGE_SOURCE_DIR "/tests/app/check-pdfa.py"), plain}).exitCode, 1);
}

TEST_F(PdfReadBack, PasswordOpensTheStatementAndNothingElseDoes) {
    // The output gets a folder of its own, so that the listing below shows only what the rendering
    // left there, hidden files included.
    QDir(work.path()).mkdir("out");
    // "14:6" takes the last six characters of header field 14.
    const QString pdf = render(Examples + "/personal-confirmation.job", "out/statement.pdf", {"--password", "14:6"});
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList{"statement.pdf"})
        << "no unencrypted copy stays";
    EXPECT_NE(run("qpdf", {"--check", pdf}).exitCode, 0);
    // The whole field must fail, because only its last six characters were made the password.
    EXPECT_NE(run("qpdf", {"--password=310101198003154321", "--check", pdf}).exitCode, 0);
    tool("qpdf", {"--password=154321", "--check", pdf});
    const QString encryption = tool("qpdf", {"--password=154321", "--show-encryption", pdf});
    // Revision 6 is the AES-256 scheme of PDF 2.0.
    EXPECT_TRUE(encryption.contains("R = 6")) << encryption.toStdString();
    EXPECT_TRUE(encryption.contains("print high resolution: allowed")) << encryption.toStdString();
    EXPECT_TRUE(encryption.contains("modify other: not allowed")) << encryption.toStdString();

    // With a known owner password that one opens it too.
    writeJob(path("owner"), {"owner-secret"});
    // Without a length, "14" makes the whole field the open password, so both it and the owner
    // password must open this file.
    const QString owned = render(Examples + "/personal-confirmation.job", "owned.pdf",
                                 {"--password", "14", "--owner-password-file", path("owner")});
    tool("qpdf", {"--password=owner-secret", "--check", owned});
    tool("qpdf", {"--password=310101198003154321", "--check", owned});
}

TEST_F(PdfReadBack, BlankPasswordFieldOrPdfAWithPasswordIsRefused) {
    const QString job = Examples + "/personal-confirmation.job";
    // Field 4 is blank in this job. The options are valid and the job's data is not, hence exit
    // code 1.
    const ProcessResult blank = run(Renderer, {"--jobs", "1", "--password", "4", "-o", path("blank.pdf"), job});
    EXPECT_EQ(blank.exitCode, 1);
    EXPECT_TRUE(blank.standardError.contains("header field 4")) << blank.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(path("blank.pdf")));

    // These are refused as wrong calls, with exit code 2: a password together with PDF/A or with
    // JSON output, and an owner password file without --password.
    for (const QStringList& options :
         {QStringList{"--pdfa", "--password", "14"}, QStringList{"--password", "14", "--format", "json"},
          QStringList{"--owner-password-file", job}}) {
        const ProcessResult refused = run(Renderer, options + QStringList{"-o", path("refused.pdf"), job});
        EXPECT_EQ(refused.exitCode, 2) << options.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(path("refused.pdf")));
    }
}

} // namespace
} // namespace slipforge::testing
