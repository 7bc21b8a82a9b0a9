// A resumed batch skips a job only when the output in place is the one the
// call would write, and says why it renders any other again; temporary files
// a killed worker left are cleared by the next run, but never one another run
// is still writing.

#include "tests/app/RenderFixture.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slipforge::testing {
namespace {

const QString DebianPython = QStringLiteral("/usr/bin/python3");
const QStringList PasswordOption{QStringLiteral("--password"), QStringLiteral("14:6")};

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The inode at the name itself, a link not followed.
ino_t inodeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class SkipDone : public RenderProgramTest {
public:
    // For the table's rows, which change what lies around the job.
    using RenderProgramTest::job;
    using RenderProgramTest::path;
    using RenderProgramTest::render;
    QString output() const { return path(QStringLiteral("out/b1.pdf")); }

    void writeFooter(const QByteArray& hotline) {
        writeFile(path(QStringLiteral("bin/slipforge.ini")), "[footer]\nhotline=" + hotline + "\n");
    }

protected:
    void SetUp() override {
        // A copy of the program, which reads the footer contacts beside itself.
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("bin"))));
        ASSERT_TRUE(QFile::copy(Renderer, program));
        writeFooter("400-888-6666");
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("pic"))));
        writeBitmap(path(QStringLiteral("pic/GRZHQRSPH.bmp")), 756, 64);
        jobFile = job(QStringLiteral("b1.job"), confirmationJob(QStringLiteral("0")));
    }

    // One run over the job into the folder "out", with the record it added to the report.
    QJsonObject run(const QStringList& options) {
        const QString report = path(QStringLiteral("report"));
        const ProcessResult result =
            render(QStringList{QStringLiteral("--jobs"), QStringLiteral("1"), QStringLiteral("--pictures"),
                               path(QStringLiteral("pic")), QStringLiteral("--report"), report, QStringLiteral("-o"),
                               path(QStringLiteral("out/"))} +
                       options + QStringList{jobFile},
                   program);
        exitCode = result.exitCode;
        errors = result.standardError;
        EXPECT_TRUE(result.finished);
        return QJsonDocument::fromJson(contents(report).trimmed().split('\n').last()).object();
    }

    // Whether each reader opens the PDF without a password: poppler, MuPDF,
    // pdfminer and qpdf must agree; returns what they agree on.
    bool opensWithoutPassword(const QString& pdf) {
        const auto opens = [&](const QString& tool, const QStringList& arguments) {
            return runProcess(tool, arguments, work.path(), headlessEnvironment(runtime.path()), 120000).exitCode == 0;
        };
        const bool poppler = opens(QStringLiteral("pdfinfo"), {pdf});
        const bool mupdf = opens(QStringLiteral("mutool"), {QStringLiteral("info"), pdf});
        const bool pdfminer = opens(DebianPython, {QStringLiteral("-c"),
                                                   QStringLiteral("import sys; from pdfminer.high_level import "
                                                                  "extract_text; extract_text(sys.argv[1])"),
                                                   pdf});
        // qpdf --requires-password: 0 when a password is needed, 2 when the file is not encrypted.
        const int qpdf = runProcess(QStringLiteral("qpdf"), {QStringLiteral("--requires-password"), pdf}, work.path(),
                                    headlessEnvironment(runtime.path()))
                             .exitCode;
        EXPECT_TRUE(qpdf == 0 || qpdf == 2) << "qpdf: " << qpdf;
        EXPECT_EQ(poppler, mupdf) << pdf.toStdString();
        EXPECT_EQ(poppler, pdfminer) << pdf.toStdString();
        EXPECT_EQ(poppler, qpdf == 2) << pdf.toStdString();
        return poppler;
    }

    const QString program = path(QStringLiteral("bin/slipforge-render"));
    QString jobFile;
    int exitCode = -1;
    QString errors; // of the last run
};

// What lies at the output's name when the job is run again with --skip-done.
struct SkipCase {
    const char* name;
    bool madeBefore;            // whether an earlier run made the output
    QStringList earlierOptions; // the options of that run
    std::function<void(SkipDone&)> between;
    QStringList options; // of the run again, besides --skip-done
    const char* status;
    const char* reason; // part of the message; nothing for a skipped job
    bool encrypted;

    friend void PrintTo(const SkipCase& row, std::ostream* out) { *out << row.name; }
};

class SkipDoneCases : public SkipDone, public ::testing::WithParamInterface<SkipCase> {
public:
    // `bytes` at the output's name, in place of anything there.
    static std::function<void(SkipDone&)> replacedBy(const QByteArray& bytes) {
        return [bytes](SkipDone& test) {
            QFile::remove(test.output());
            ASSERT_TRUE(QDir().mkpath(test.path(QStringLiteral("out"))));
            writeFile(test.output(), bytes);
        };
    }
};

const std::vector<SkipCase> SkipCases{
    {"good earlier output", true, {}, nullptr, {}, "skipped", "", false},
    {"good encrypted output, same password rule", true, PasswordOption, nullptr, PasswordOption, "skipped", "", true},
    {"zero-byte file", false, {}, SkipDoneCases::replacedBy({}), {}, "done", "has no record of how it was made", false},
    {"eight bytes of text",
     false,
     {},
     SkipDoneCases::replacedBy("garbage\n"),
     {},
     "done",
     "has no record of how it was made",
     false},
    {"truncated PDF",
     true,
     {},
     [](SkipDone& test) {
         QFile file(test.output());
         ASSERT_TRUE(file.resize(1000));
     },
     {},
     "done",
     "has changed since it was made",
     false},
    {"symbolic link to a copy of the output",
     true,
     {},
     [](SkipDone& test) {
         const QString copy = test.path(QStringLiteral("copy.pdf"));
         ASSERT_TRUE(QFile::rename(test.output(), copy));
         ASSERT_TRUE(QFile::link(copy, test.output()));
     },
     {},
     "done",
     "is a symbolic link, not an output",
     false},
    {"record whose output was replaced by another job's",
     true,
     {},
     [](SkipDone& test) {
         const QString other = test.job(QStringLiteral("other.job"), confirmationJob(QStringLiteral("4")));
         ASSERT_EQ(test.render({QStringLiteral("-o"), test.path(QStringLiteral("other.pdf")), other}).exitCode, 0);
         ASSERT_TRUE(QFile::remove(test.output()));
         ASSERT_TRUE(QFile::copy(test.path(QStringLiteral("other.pdf")), test.output()));
     },
     {},
     "done",
     "has changed since it was made",
     false},
    {"record that is no record",
     true,
     {},
     [](SkipDone& test) { writeFile(test.path(QStringLiteral("out/.slipforge-done/b1.pdf.json")), "{\"sha256\": 1}"); },
     {},
     "done",
     "out/.slipforge-done/b1.pdf.json\" cannot be read",
     false},
    {"unencrypted PDF, now with --password",
     true,
     {},
     nullptr,
     PasswordOption,
     "done",
     "was made with other settings (--password)",
     true},
    {"encrypted PDF, now without --password",
     true,
     PasswordOption,
     nullptr,
     {},
     "done",
     "was made with other settings (--password)",
     false},
    {"owner password file given before, not now", true,
     PasswordOption + QStringList{QStringLiteral("--owner-password-file"), QStringLiteral("owner")}, nullptr,
     PasswordOption, "done", "was made with other settings (--owner-password-file)", true},
    {"PDF/A before, not now",
     true,
     {QStringLiteral("--pdfa")},
     nullptr,
     {},
     "done",
     "was made with other settings (--pdfa)",
     false},
    {"job file changed since",
     true,
     {},
     [](SkipDone& test) {
         test.job(QStringLiteral("b1.job"),
                  confirmationJob(QStringLiteral("0"), QStringLiteral("2"), {{43, QStringLiteral("20150131")}}));
     },
     {},
     "done",
     "the job file has changed since",
     false},
    {"other pictures",
     true,
     {},
     [](SkipDone& test) { writeBitmap(test.path(QStringLiteral("pic/GRZHQRSPH.bmp")), 756, 64, Qt::blue); },
     {},
     "done",
     "was made with other settings (the pictures)",
     false},
    {"other footer contacts",
     true,
     {},
     [](SkipDone& test) { test.writeFooter("400-000-0000"); },
     {},
     "done",
     "was made with other settings (the footer contacts)",
     false},
};

TEST_P(SkipDoneCases, SkipsOnlyTheOutputThisCallWouldWrite) {
    const SkipCase& row = GetParam();
    writeJob(path(QStringLiteral("owner")), {QStringLiteral("owner-secret")});
    QJsonObject earlier;
    QByteArray earlierBytes;
    if (row.madeBefore) {
        earlier = run(row.earlierOptions);
        ASSERT_EQ(exitCode, 0) << QJsonDocument(earlier).toJson().toStdString();
        ASSERT_EQ(earlier.value(QStringLiteral("status")).toString(), QStringLiteral("done"));
        earlierBytes = contents(output());
    }
    if (row.between) row.between(*this);
    const QByteArray before = contents(output());
    const QFileInfo beforeInfo(output());
    const ino_t beforeInode = inodeOf(output());

    const QJsonObject again = run(row.options + QStringList{QStringLiteral("--skip-done")});
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(again.value(QStringLiteral("status")).toString(), QLatin1String(row.status));
    const QString message = again.value(QStringLiteral("message")).toString();
    if (*row.reason) {
        EXPECT_TRUE(message.startsWith(QLatin1String("rendered again: "))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(row.reason))) << message.toStdString();
    } else {
        EXPECT_EQ(message, QString());
    }
    EXPECT_EQ(again.value(QStringLiteral("pages")).toInt(), 1) << "a skipped job's pages come from its record";

    // What the report names is what lies there, a whole PDF in a file of its own.
    const QFileInfo after(output());
    EXPECT_FALSE(after.isSymLink());
    EXPECT_TRUE(after.isFile());
    const QByteArray bytes = contents(output());
    const QJsonObject described = again.value(QStringLiteral("outputs")).toArray().at(0).toObject();
    EXPECT_EQ(described.value(QStringLiteral("bytes")).toInteger(), bytes.size());
    EXPECT_EQ(described.value(QStringLiteral("sha256")).toString(),
              QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    if (row.status == std::string("skipped")) {
        EXPECT_EQ(bytes, before) << "a skipped output stays as it was";
        EXPECT_EQ(inodeOf(output()), beforeInode);
        EXPECT_EQ(after.lastModified(), beforeInfo.lastModified());
        EXPECT_EQ(described, earlier.value(QStringLiteral("outputs")).toArray().at(0).toObject());
    } else {
        EXPECT_NE(inodeOf(output()), beforeInode) << "a new file took the output's name";
    }
    EXPECT_EQ(opensWithoutPassword(output()), !row.encrypted);
    if (QFileInfo::exists(path(QStringLiteral("copy.pdf")))) {
        EXPECT_EQ(contents(path(QStringLiteral("copy.pdf"))), earlierBytes) << "the link's target is left alone";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SkipDoneCases, ::testing::ValuesIn(SkipCases));

// A worker killed with SIGKILL leaves its temporary file; the next run in the
// folder removes it, but not one that another run still holds locked, nor a
// hidden file that is not a temporary file of this run's outputs.
TEST_F(SkipDone, NextRunRemovesTemporaryFilesOfKilledWorkersOnly) {
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out/.slipforge-done"))));
    const QStringList abandoned{QStringLiteral("out/.b1.pdf.Ab12Cd"),
                                QStringLiteral("out/.slipforge-done/.b1.pdf.json.x9YZ0q")};
    const QStringList kept{QStringLiteral("out/.b1.pdf.Locked"), QStringLiteral("out/.b2.pdf.Ab12Cd"),
                           QStringLiteral("out/.b1.pdf.toolong"), QStringLiteral("out/b1.pdf.Ab12Cd")};
    for (const QString& name : abandoned + kept) writeFile(path(name), "%PDF-1.4 half");
    const int locked = ::open(QFile::encodeName(path(kept.front())).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(::flock(locked, LOCK_EX | LOCK_NB), 0) << "as a running worker holds its file";

    const QJsonObject record = run({});
    ::close(locked);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(record.value(QStringLiteral("status")).toString(), QStringLiteral("done"));
    for (const QString& name : abandoned) EXPECT_FALSE(QFileInfo::exists(path(name))) << name.toStdString();
    for (const QString& name : kept) EXPECT_EQ(contents(path(name)), "%PDF-1.4 half") << name.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("slipforge-render: removed 2 temporary files left by stopped runs\n")))
        << errors.toStdString();

    // The file that was locked is now one a stopped run left; then nothing is left.
    run({});
    EXPECT_TRUE(errors.contains(QStringLiteral("slipforge-render: removed 1 temporary files left by stopped runs\n")))
        << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(kept.front())));
    run({});
    EXPECT_FALSE(errors.contains(QStringLiteral("temporary files"))) << "nothing was left: " << errors.toStdString();
}

// Shards of one list write their outputs and records into one folder at the
// same time; run again, each skips every job the other runs left whole.
TEST_F(SkipDone, ShardsWritingIntoOneFolderAtOnceLeaveRecordsForEveryOutput) {
    constexpr int Jobs = 12;
    QByteArray list;
    for (int i = 0; i < Jobs; ++i)
        list += QFile::encodeName(job(QStringLiteral("j%1.job").arg(i), confirmationJob(QStringLiteral("0")))) + '\n';
    writeFile(path(QStringLiteral("list")), list);
    const auto shards = [&](const QStringList& options) {
        std::vector<std::unique_ptr<QProcess>> running;
        for (int shard = 0; shard < 3; ++shard) {
            running.push_back(std::make_unique<QProcess>());
            running.back()->setProcessEnvironment(headlessEnvironment(runtime.path()));
            running.back()->start(
                program, QStringList{QStringLiteral("--list"), path(QStringLiteral("list")), QStringLiteral("--shard"),
                                     QStringLiteral("%1/3").arg(shard), QStringLiteral("--jobs"), QStringLiteral("2"),
                                     QStringLiteral("--pictures"), path(QStringLiteral("pic")), QStringLiteral("-o"),
                                     path(QStringLiteral("out")), QStringLiteral("--report"),
                                     path(QStringLiteral("report-%1").arg(shard))} +
                             options);
        }
        for (const auto& process : running) {
            EXPECT_TRUE(process->waitForFinished(120000));
            EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        }
    };
    shards({});
    std::vector<qsizetype> firstRun;
    firstRun.reserve(3);
    for (int shard = 0; shard < 3; ++shard)
        firstRun.push_back(contents(path(QStringLiteral("report-%1").arg(shard))).size());
    shards({QStringLiteral("--skip-done")});
    int skipped = 0;
    for (int shard = 0; shard < 3; ++shard) {
        // The records the run again added to the shard's report.
        const QByteArray added =
            contents(path(QStringLiteral("report-%1").arg(shard))).mid(firstRun[std::size_t(shard)]);
        for (const QByteArray& line : added.split('\n')) {
            if (line.isEmpty()) continue;
            const QJsonObject record = QJsonDocument::fromJson(line).object();
            EXPECT_EQ(record.value(QStringLiteral("status")).toString(), QStringLiteral("skipped"))
                << line.toStdString();
            EXPECT_EQ(record.value(QStringLiteral("pages")).toInt(), 1) << line.toStdString();
            ++skipped;
        }
    }
    EXPECT_EQ(skipped, Jobs);
    EXPECT_EQ(QDir(path(QStringLiteral("out/.slipforge-done"))).entryList(QDir::Files | QDir::Hidden).size(), Jobs)
        << "one record per output and no temporary file left";
}

} // namespace
} // namespace slipforge::testing
