// Encrypted e-statements as a hostile operator or an unlucky host makes
// them: owner password files of every wrong kind, open passwords too long for
// any reader, and files that must never make the call wait. Every PDF that is
// written must open with exactly the password the usage text promises, in
// qpdf, MuPDF and poppler alike, and with no other.

#include "tests/app/RenderFixture.h"

#include <QDir>
#include <QFileDevice>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace slipforge::testing {
namespace {

const QString Pictures = QStringLiteral(SLIPFORGE_EXAMPLES_DIR "/pic");
// The confirmation's ID number, header field 14, is its password field.
const QString IdNumber = QStringLiteral("440106197806124517");

// Fixture for tests that put awkward files in the work folder, render one confirmation with them
// and then try passwords on the PDF. Within one test the file names must not clash, because mkfifo
// fails on a name that exists.
class PdfPassword : public RenderProgramTest {
protected:
    // Hides nothing of the outcome: callers look at `finished` first, to tell a call that hung
    // from one that ended with an error, and only then at the exit code.
    ProcessResult run(const QString& program, const QStringList& arguments) {
        return runProcess(program, arguments, work.path(), headlessEnvironment(runtime.path()), 120000);
    }

    // Renders one confirmation to c.pdf with `options` placed before the job file. `changes`
    // replaces header fields by number, so {{14, text}} sets the field the password is taken from.
    // The output name is the same for each call, so a test that loops has to remove c.pdf first.
    ProcessResult renderConfirmation(const QStringList& options, const FieldValues& changes = {}) {
        jobFile = job(QStringLiteral("c.job"), confirmationJob(QStringLiteral("0"), QStringLiteral("2"), changes));
        return render(QStringList{QStringLiteral("--jobs"), QStringLiteral("1"), QStringLiteral("--pictures"), Pictures,
                                  QStringLiteral("-o"), path(QStringLiteral("c.pdf"))} +
                      options + QStringList{jobFile});
    }

    // Writes `bytes` unchanged, so a test can store NUL bytes or broken UTF-8. `name` may include
    // a subfolder, but that folder must exist already.
    QString writeFile(const QString& name, const QByteArray& bytes,
                      QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        file.close();
        // The mode is set explicitly after writing because the mode of a newly created file
        // depends on the umask, while the warning about other users depends on the exact bits.
        file.setPermissions(permissions);
        return path(name);
    }

    // Makes a pipe whose other end no test opens. A plain blocking open of it would wait forever,
    // which is how a missing check before opening would show up.
    QString fifo(const QString& name) {
        EXPECT_EQ(::mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);
        return path(name);
    }

    // Whether each reader opens the PDF with `password` ("" for none): the
    // three must agree, so one answer is returned and any disagreement fails.
    bool opensWith(const QString& pdf, const QString& password) {
        // qpdf ends with 0 only if the file opens and has neither errors nor warnings, so a
        // damaged PDF also counts as not opened here.
        const bool qpdf =
            run(QStringLiteral("qpdf"), {QStringLiteral("--password=") + password, QStringLiteral("--check"), pdf})
                .exitCode == 0;
        // Drawing page 1 as text makes MuPDF decrypt real page content. The text goes to a scratch
        // file that is not read; only the exit code counts.
        const bool mupdf =
            run(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-p"), password,
                                           QStringLiteral("-F"), QStringLiteral("txt"), QStringLiteral("-o"),
                                           path(QStringLiteral("mutool.txt")), pdf, QStringLiteral("1")})
                .exitCode == 0;
        // poppler's own tools cut a password at 32 bytes; its library does not.
        const ProcessResult poppler =
            run(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(SLIPFORGE_SOURCE_DIR "/tests/app/poppler-open.py"), pdf, password});
        const bool popplerOpened = poppler.exitCode == 0;
        // Comparing qpdf with each of the other two is enough: if both pairs agree, all three do.
        EXPECT_EQ(qpdf, mupdf) << "qpdf and MuPDF disagree on \"" << password.toStdString() << "\"";
        EXPECT_EQ(qpdf, popplerOpened) << "qpdf and poppler disagree on \"" << password.toStdString() << "\"";
        // Opening is not enough: the decrypted text must hold the customer's name. A wrong
        // password yields no text, so this is asked only after poppler has opened the file.
        if (popplerOpened) {
            EXPECT_TRUE(poppler.standardOutput.contains(CustomerName));
        }
        return qpdf && mupdf && popplerOpened;
    }

    // The job written last. Tests use it after the run to check that a failed job keeps its file.
    QString jobFile;
};

// Runs one rendering for each kind of owner password file. A refused file must give exit code 2,
// its own reason and no PDF; an accepted one must give a PDF that opens with both the ID number
// and the owner password.
TEST_F(PdfPassword, OwnerPasswordFileMustHoldOneUsablePasswordInUtf8) {
    QByteArray utf16;
    // Writes each ASCII character as its byte followed by a zero byte, which is UTF-16
    // little-endian: 'O' becomes 4F 00. The zero bytes make this case fail as "NUL byte", although
    // FF FE is not valid UTF-8 either.
    for (const QChar c : QStringLiteral("Own3r-Secret")) utf16 += char(c.unicode()) + QByteArray(1, '\0');
    // 127 bytes is the longest password accepted. The table keeps a pointer into this array, so it
    // must outlive the cases.
    const QByteArray longest(127, 'k');
    struct Case {
        const char* name;
        // A callable and not a path, so that each file, folder or pipe is made only when its case
        // runs.
        std::function<QString()> file;
        // 2 when the file is refused, 0 when it is accepted.
        int exitCode;
        const char* message; // refused: part of the message; accepted: the owner password
    };
    // The cases sit on both sides of each limit. 127 bytes pass and 128 fail; the big file has a
    // good first line but is 7 + 4096 = 4103 bytes long. /dev/zero never ends, so it must be
    // refused without being read to its end. The last case shows that the UTF-8 mark, the blanks
    // around the password, the CR and the second line do not become part of the password.
    const std::vector<Case> cases{
        {"NUL byte first", [&] { return writeFile("nul", QByteArray("\0secret\n", 8)); }, 2, "NUL byte"},
        {"/dev/zero", [] { return QStringLiteral("/dev/zero"); }, 2, "device"},
        {"UTF-16LE with its mark", [&] { return writeFile("bom16", "\xFF\xFE" + utf16); }, 2, "NUL byte"},
        {"UTF-16 big-endian mark only", [&] { return writeFile("be", "\xFE\xFF"); }, 2, "not UTF-8"},
        {"Latin-1 text",
         [&] {
             // The literal is split because a hex escape takes in every hex digit that follows:
             // written in one piece, the "e" would join \xDF.
             return writeFile("latin1", "Gr\xFC\xDF"
                                        "e\n");
         },
         2, "not UTF-8"},
        {"a UTF-8 character cut at the end", [&] { return writeFile("cut", "secret\xC3"); }, 2, "not UTF-8"},
        {"a FIFO without writer", [&] { return fifo("fifo"); }, 2, "pipe (FIFO)"},
        {"a folder",
         [&] {
             QDir(work.path()).mkdir("folder");
             return path("folder");
         },
         2, "folder"},
        {"empty", [&] { return writeFile("empty", ""); }, 2, "first line holds no password"},
        {"password on the second line", [&] { return writeFile("second", " \t\r\nsecret\n"); }, 2,
         "first line holds no password"},
        {"over 4 KiB", [&] { return writeFile("big", "secret\n" + QByteArray(4096, '#')); }, 2, "4096 bytes"},
        {"128-byte password", [&] { return writeFile("128", QByteArray(128, 'k')); }, 2, "128 bytes long"},
        {"127-byte password", [&] { return writeFile("127", longest + "\n"); }, 0, longest.constData()},
        {"UTF-8 mark, CR LF, Chinese and blanks",
         [&] { return writeFile("zh", "\xEF\xBB\xBF  主密码-Owner \r\nnot this\r\n"); }, 0, "主密码-Owner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A PDF left by the case before would make the check that a refused call writes none
        // meaningless.
        QFile::remove(path("c.pdf"));
        const ProcessResult result = renderConfirmation(
            {QStringLiteral("--password"), QStringLiteral("14"), QStringLiteral("--owner-password-file"), c.file()});
        ASSERT_TRUE(result.finished) << "the call waited";
        EXPECT_EQ(result.exitCode, c.exitCode) << result.standardError.toStdString();
        if (c.exitCode != 0) {
            EXPECT_TRUE(result.standardError.contains(QString::fromUtf8(c.message)))
                << result.standardError.toStdString();
            EXPECT_TRUE(result.standardError.contains(QLatin1String("owner password file")));
            EXPECT_FALSE(QFile::exists(path("c.pdf")));
            continue;
        }
        // writeFile gives access to the owner alone by default, so an accepted file must not cause
        // the warning about other users.
        EXPECT_FALSE(result.standardError.contains(QLatin1String("warning"))) << result.standardError.toStdString();
        const QString pdf = path("c.pdf");
        EXPECT_FALSE(opensWith(pdf, QString()));
        EXPECT_TRUE(opensWith(pdf, IdNumber));
        // For accepted cases `message` holds the owner password itself.
        EXPECT_TRUE(opensWith(pdf, QString::fromUtf8(c.message)));
        // One character less must fail. With 127 times 'k', 126 of them would open the PDF if the
        // password had been cut on the way.
        EXPECT_FALSE(opensWith(pdf, QString::fromUtf8(c.message).chopped(1)));
    }
}

TEST_F(PdfPassword, AnOwnerPasswordFileOthersMayReadIsUsedWithAWarning) {
    // Read permission for others is the only difference from an ordinary owner password file, so
    // the warning can come only from it.
    const QString owner =
        writeFile("owner", "owner-secret\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const ProcessResult result = renderConfirmation(
        {QStringLiteral("--password"), QStringLiteral("14"), QStringLiteral("--owner-password-file"), owner});
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.contains(QLatin1String("can be read by other users")))
        << result.standardError.toStdString();
    // The warning may name the problem but must not print the password.
    EXPECT_FALSE(result.standardError.contains(QLatin1String("owner-secret")));
    EXPECT_TRUE(opensWith(path("c.pdf"), QStringLiteral("owner-secret")));
}

TEST_F(PdfPassword, AnOpenPasswordLongerThanAPdfAllowsFailsItsJob) {
    // The first three digits differ from the rest, so the two ends of the field can be told apart:
    // its last 127 digits are all 7, while its first 127 start with 123.
    const QString digits130 = QString(130, QLatin1Char('7')).replace(0, 3, QStringLiteral("123"));
    const QString chinese42 = QString(42, QChar(0x8D26)); // 账: 3 bytes in UTF-8
    struct Case {
        const char* name;
        QString field;
        // The value of --password: a field number, optionally followed by a colon and how many
        // characters to take from the field's end.
        QString rule;
        QString password; // empty: the job fails
    };
    // The rule counts characters but the limit counts UTF-8 bytes. 42 Chinese characters are 126
    // bytes and pass; 43 are 129 and fail, also when "14:43" picks them from a field of 44.
    const Case cases[] = {
        {"130 digits", digits130, QStringLiteral("14"), {}},
        {"43 Chinese characters, 129 bytes", chinese42 + QChar(0x6237), QStringLiteral("14"), {}},
        {"42 Chinese characters, 126 bytes", chinese42, QStringLiteral("14"), chinese42},
        {"the last 127 of 130 digits", digits130, QStringLiteral("14:127"), digits130.right(127)},
        {"the last 43 Chinese characters of 44",
         QChar(0x4E00) + chinese42 + QChar(0x6237),
         QStringLiteral("14:43"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path("c.pdf"));
        const ProcessResult result = renderConfirmation({QStringLiteral("--password"), c.rule}, {{14, c.field}});
        ASSERT_TRUE(result.finished);
        if (c.password.isEmpty()) {
            // An unusable password in the job's data is a failed job, exit code 1; a call that is
            // itself wrong gives 2.
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(result.standardError.contains(QLatin1String("a PDF password can be at most 127 bytes")))
                << result.standardError.toStdString();
            EXPECT_FALSE(QFile::exists(path("c.pdf")));
            EXPECT_TRUE(QFile::exists(jobFile));
            continue;
        }
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        EXPECT_FALSE(opensWith(path("c.pdf"), QString()));
        EXPECT_TRUE(opensWith(path("c.pdf"), c.password));
        // A password one character shorter must not open the PDF, which shows that the full length
        // counts, up to 127 bytes.
        EXPECT_FALSE(opensWith(path("c.pdf"), c.password.chopped(1)));
    }
}

// qpdf is loaded only to encrypt. A library in its place that is no library
// or not qpdf's fails the job with the reason and what to do, writes no PDF
// and keeps the job file.
TEST_F(PdfPassword, AQpdfThatCannotBeLoadedFailsTheJobWithItsReason) {
    const struct {
        const char* name;
        QString library; // copied under qpdf's name; empty: an empty file
        const char* message;
    } cases[] = {
        {"an empty file", {}, "install the package libqpdf"},
        {"a library without qpdf's functions", QStringLiteral(SLIPFORGE_NOT_QPDF), "has no function qpdf_init"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = path(QStringLiteral("libraries"));
        // QFile::copy does not overwrite an existing file, so the folder is emptied before each
        // case puts its library there.
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString impostor = folder + QStringLiteral("/" SLIPFORGE_QPDF_LIBRARY);
        if (c.library.isEmpty())
            writeFile(QStringLiteral("libraries/" SLIPFORGE_QPDF_LIBRARY), {});
        else
            ASSERT_TRUE(QFile::copy(c.library, impostor));
        jobFile = job(QStringLiteral("c.job"), confirmationJob(QStringLiteral("0"), QStringLiteral("2")));
        QProcessEnvironment environment = headlessEnvironment(runtime.path());
        // The loader searches this folder before the system's standard ones, so it meets the
        // impostor first even where the real qpdf is installed. The renderer is started directly
        // here because renderConfirmation has no way to change the environment.
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), folder);
        const ProcessResult result =
            runProcess(Renderer,
                       {QStringLiteral("--jobs"), QStringLiteral("1"), QStringLiteral("--pictures"), Pictures,
                        QStringLiteral("--password"), QStringLiteral("14"), QStringLiteral("-o"),
                        path(QStringLiteral("c.pdf")), jobFile},
                       work.path(), environment);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 1) << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(QLatin1String("The PDF could not be encrypted")))
            << result.standardError.toStdString();
        // The reason must tell the two cases apart: the empty file cannot be loaded at all, while
        // the other library loads and fails at the lookup of its first missing function.
        EXPECT_TRUE(result.standardError.contains(QLatin1String(c.message))) << result.standardError.toStdString();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("c.pdf"))));
        EXPECT_TRUE(QFile::exists(jobFile));
    }
}

// Every file the call reads or writes besides "--list -" is looked at before
// it is opened: a FIFO nobody writes to or reads from is refused at once.
TEST_F(PdfPassword, NoFileMakesTheCallWaitForAnotherProcess) {
    const QString jobPath = job(QStringLiteral("a.job"), confirmationJob(QStringLiteral("0")));
    // Both merge cases need a list that is in order, so that the pipe is the only thing to refuse.
    const QString list = writeFile("list", QFile::encodeName(jobPath) + "\n");
    const QString report = writeFile("report.jsonl", "");
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
    };
    // The pipes are made while this table is built, so each needs its own name. A pipe among the
    // reports to merge gives exit code 1; the other four cases give 2.
    const Case cases[] = {
        {"--list", {QStringLiteral("--list"), fifo("list.fifo"), QStringLiteral("-o"), path("out")}, 2},
        {"--report",
         {QStringLiteral("--report"), fifo("report.fifo"), QStringLiteral("-o"), path("a.pdf"), jobPath},
         2},
        {"--owner-password-file",
         {QStringLiteral("--password"), QStringLiteral("14"), QStringLiteral("--owner-password-file"),
          fifo("owner.fifo"), QStringLiteral("-o"), path("a.pdf"), jobPath},
         2},
        {"a report to merge",
         {QStringLiteral("--merge-reports"), QStringLiteral("--list"), list, fifo("merge.fifo")},
         1},
        {"the merged report",
         {QStringLiteral("--merge-reports"), QStringLiteral("--list"), list, QStringLiteral("-o"), fifo("merged.fifo"),
          report},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = run(Renderer, c.arguments);
        // A call that hung has no meaningful exit code or message, so the test stops here.
        ASSERT_TRUE(result.finished) << "the call waited on a FIFO";
        EXPECT_EQ(result.exitCode, c.exitCode) << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(QLatin1String("pipe (FIFO)")) ||
                    result.standardError.contains(QLatin1String("not a regular file")))
            << result.standardError.toStdString();
    }
    // Two of the cases name a.pdf as output; neither may have begun to write it.
    EXPECT_FALSE(QFile::exists(path("a.pdf")));
}

} // namespace
} // namespace slipforge::testing
