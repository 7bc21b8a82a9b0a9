// The slipforge program run as a host runs it: which jobs end quietly with
// their job file deleted, which fail with a message and exit status 1 and keep
// it, and the picture folder beside the program.

#include "tests/app/AppFixtures.h"

#include <QFileInfo>

#include <algorithm>

#include <gtest/gtest.h>

namespace slipforge::testing {
namespace {

// Starts the built program as a child process and judges it from outside: by its exit status, what
// it writes, and which files are left. The fixture supplies temporary folders and the ways to
// start the program; a typical test writes a job file, runs the program on it and compares the
// outcome. The environment names a print server that does not exist, so a job that gets as far as
// printing ends with NoPrintService, and the message that comes out shows how far a job got. A run
// that ends quietly deletes its job file, so a test writes it anew before the next run, while a
// failed run leaves it in place.
const QString Program = QStringLiteral(SLIPFORGE_PROGRAM);
const QString Delimiters = QStringLiteral("/delimiter:,,,,,"); // 16th character ","
const QString Quotes = QStringLiteral("/quotechar:@@@@@");     // 15th character "@"
// headlessEnvironment's print server, which does not exist.
const QString NoPrintService = QStringLiteral(
    "The print service is not running, so nothing can be printed. Call the administrator, then send the job again.\n"
    "No connection to the print service (CUPS) at \"/nonexistent/slipforge-test.sock\". Start it: systemctl start "
    "cups.");

// GoogleTest builds a new fixture for each test, so both folders start empty and no job file or
// program copy passes from one test to the next.
class SlipforgeProgram : public ::testing::Test {
protected:
    QTemporaryDir work;
    // Kept apart from the working folder so that a test can check by itself that the program left
    // nothing here.
    QTemporaryDir runtime;

    QString path(const QString& name) const { return QDir(work.path()).filePath(name); }

    // The child's working folder is the fixture's, so a relative job name such as " job.txt" is
    // looked up there.
    ProcessResult run(const QStringList& arguments, const QString& program = Program) {
        return runProcess(program, arguments, work.path(), headlessEnvironment(runtime.path()));
    }

    // Without QT_QPA_PLATFORM, Qt is no longer told which platform to use, and the program has to
    // cope with the absent display itself.
    ProcessResult runWithoutDisplay(const QStringList& arguments) {
        QProcessEnvironment environment = headlessEnvironment(runtime.path());
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return runProcess(Program, arguments, work.path(), environment);
    }

    // A copy of the program in a folder of its own, for tests of the picture
    // folder beside it.
    QString programCopy() {
        // Call this once per test: QFile::copy does not overwrite, so a second call would fail its
        // check. The checks are EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        const QString folder = path(QStringLiteral("bin"));
        EXPECT_TRUE(QDir().mkpath(folder));
        QString copy = QDir(folder).filePath(QStringLiteral("slipforge"));
        EXPECT_TRUE(QFile::copy(Program, copy));
        return copy;
    }

    // The ASSERT ends only this helper, so the calling test goes on after a run that did not
    // finish. Leave keptJobFile empty where there is no job file to look for.
    void expectFailure(const ProcessResult& result, const QString& message, const QString& keptJobFile = {}) {
        ASSERT_TRUE(result.finished) << "slipforge did not end";
        EXPECT_EQ(result.exitCode, 1);
        // The whole of standard error is compared, so one extra line, such as a warning from Qt,
        // fails the test too.
        EXPECT_EQ(result.standardError, QStringLiteral("slipforge: %1\n").arg(message));
        if (!keptJobFile.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(keptJobFile)) << "a failed job must keep its job file";
        }
    }
};

TEST_F(SlipforgeProgram, JobLineOneSelectingNoDocumentDeletesTheJobQuietly) {
    const std::pair<const char*, QStringList> cases[] = {
        {"zero and a blank", {QStringLiteral("0 "), QStringLiteral("2")}},
        {"two zeros", {QStringLiteral("00")}},
        {"empty line 1", {QString(), QStringLiteral("1"), QString(), QString(), record('1', 46)}},
        {"unknown code", {QStringLiteral("9")}},
        {"empty file", {}},
    };
    for (const auto& [name, lines] : cases) {
        SCOPED_TRACE(name);
        const QString job = path(QStringLiteral("job.txt"));
        // Written in each round, because the run before is expected to have deleted it.
        writeJob(job, lines);
        const ProcessResult result = run({job, Delimiters, Quotes});
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.standardError, QString());
        EXPECT_FALSE(QFileInfo::exists(job));
    }
}

TEST_F(SlipforgeProgram, LoadsFromTheTrimmedPathAndDeletesOnlyTheFileItRead) {
    // The two files hold different codes so that the outcome tells which was read: "9" selects no
    // document and ends with status 0.
    writeJob(path(QStringLiteral("job.txt")), {QStringLiteral("9")});
    writeJob(path(QStringLiteral(" job.txt")), {QStringLiteral("0")}); // would print if it were loaded

    const ProcessResult result = run({QStringLiteral(" job.txt"), Delimiters, Quotes});

    // The path as given names another file than the one read: that one is a
    // job of its own and stays.
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("job.txt"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral(" job.txt"))));
    EXPECT_TRUE(result.standardError.contains(QStringLiteral("is not the file this job read")))
        << result.standardError.toStdString();
}

TEST_F(SlipforgeProgram, JobFileThatCannotBeOpenedFails) {
    const QString missing = path(QStringLiteral("missing.txt"));
    // The blanks around the argument are missing from the expected message, which quotes the
    // trimmed path.
    expectFailure(run({QStringLiteral("  ") + missing + QStringLiteral(" "), Delimiters, Quotes}),
                  QStringLiteral("Cannot open file %1: No such file or directory.").arg(missing));
    expectFailure(run({work.path(), Delimiters, Quotes}),
                  QStringLiteral("Cannot open file %1: it is a folder, not a job file.").arg(work.path()));
    expectFailure(run({}), QStringLiteral("No job file given; start the program as: slipforge JOB DELIMARG QUOTEARG."));
}

TEST_F(SlipforgeProgram, FailuresKeepTheJobFile) {
    const QString job = path(QStringLiteral("job.txt"));
    writeJob(job, confirmationJob(QStringLiteral("0")));
    expectFailure(run({job, Delimiters, Quotes}), NoPrintService, job);
    // "/delimiter:" has 11 characters and four ASCII commas follow, so the full-width comma is the
    // 16th. The job file is the one the failed run above left. The print service is still absent,
    // so getting this message instead shows that the argument is checked first.
    expectFailure(run({job, QStringLiteral("/delimiter:,,,,，"), Quotes}),
                  QStringLiteral("The field delimiter in argument 2 (its 16th character, \"，\") is not a single-byte "
                                 "character; put an ASCII character in that place."),
                  job);
}

TEST_F(SlipforgeProgram, WithoutADisplayPrintsOffscreenButCannotPreview) {
    const QString job = path(QStringLiteral("job.txt"));
    // The blanks around the 1 do not stop it from asking for a preview, while "1x" below counts as
    // a print job.
    writeJob(job, confirmationJob(QStringLiteral("4"), QStringLiteral(" 1 ")));
    expectFailure(runWithoutDisplay({job, Delimiters, Quotes}),
                  QStringLiteral("Print preview needs a display; set DISPLAY or print instead."), job);
    // A print job gets as far as the printer.
    writeJob(job, confirmationJob(QStringLiteral("4"), QStringLiteral("1x")));
    expectFailure(runWithoutDisplay({job, Delimiters, Quotes}), NoPrintService, job);
}

TEST_F(SlipforgeProgram, CreatesThePictureFolderBesideItself) {
    const QString program = programCopy();
    const QString pictures = QDir(QFileInfo(program).path()).filePath(QStringLiteral("pic"));
    // Without this, a folder that was already there would let the last check pass though the
    // program created nothing.
    ASSERT_FALSE(QFileInfo::exists(pictures));
    const QString job = path(QStringLiteral("job.txt"));
    // Selects no document, so the folder must appear even when the job prints no picture.
    writeJob(job, {QStringLiteral("none")});

    const ProcessResult result = run({job, Delimiters, Quotes}, program);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_TRUE(QFileInfo(pictures).isDir());
}

TEST_F(SlipforgeProgram, PictureFolderThatCannotBeCreatedFailsOnlyJobsThatPrintPictures) {
    const QString program = programCopy();
    const QString pictures = QDir(QFileInfo(program).path()).filePath(QStringLiteral("pic"));
    // Opening for writing creates the file, and it stays on disk after the close. A folder of the
    // same name then cannot be made.
    QFile blocker(pictures); // a file where the folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString job = path(QStringLiteral("job.txt"));

    // A document prints its banner from the folder: the job fails and stays.
    writeJob(job, confirmationJob(QStringLiteral("0")));
    expectFailure(run({job, Delimiters, Quotes}, program),
                  QStringLiteral("Cannot create the picture folder \"%1\": something that is not a folder has that "
                                 "name; remove it or rename it.")
                      .arg(pictures),
                  job);

    // A job that selects no document prints no picture: it ends as usual.
    writeJob(job, {QStringLiteral("none")});
    const ProcessResult result = run({job, Delimiters, Quotes}, program);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    // The blocked folder must not even cause a warning here.
    EXPECT_EQ(result.standardError, QString());
    EXPECT_FALSE(QFileInfo::exists(job));
}

TEST_F(SlipforgeProgram, BadBitmapFailsBeforeAnythingIsPrinted) {
    const QString program = programCopy();
    const QDir pictures(QDir(QFileInfo(program).path()).filePath(QStringLiteral("pic")));
    ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
    // The job would otherwise end with NoPrintService, so the bitmap message shows that the
    // picture is read before the printer is tried.
    writeBrokenBitmap(pictures.filePath(QStringLiteral("GRZHQRSPH.bmp")));
    const QString job = path(QStringLiteral("job.txt"));
    writeJob(job, confirmationJob(QStringLiteral("0")));

    expectFailure(run({job, Delimiters, Quotes}, program),
                  QStringLiteral("Bitmap image is not valid (picture file \"%1\")")
                      .arg(pictures.filePath(QStringLiteral("GRZHQRSPH.bmp"))),
                  job);
}

// A person asking for help or the version gets it anywhere: with no display,
// in a working folder where nothing may be written, from a program whose own
// folder gets no settings or picture folder.
TEST_F(SlipforgeProgram, HelpAndVersionTouchNoFileAndNeedNoDisplay) {
    struct Case {
        const char* option;
        const char* locale;
        QStringList expectedLines; // whole lines of the output, in order
    };
    const Case cases[] = {
        {"--version", "zh_CN.UTF-8", {QStringLiteral("slipforge " SLIPFORGE_VERSION)}},
        {"--help",
         "C.UTF-8",
         {QStringLiteral("Usage: slipforge JOB DELIMARG QUOTEARG"),
          QStringLiteral("  slipforge --check    checks the settings file, the pictures, the fonts and the printers"),
          QStringLiteral("  slipforge --version  shows the version")}},
        {"--help",
         "zh_CN.UTF-8",
         {QStringLiteral("用法：slipforge JOB DELIMARG QUOTEARG"),
          QStringLiteral("  slipforge --check    检查设置文件、图片、字体和打印机"),
          QStringLiteral("  slipforge --version  显示版本")}},
    };
    const QString program = programCopy();
    const QDir programFolder = QFileInfo(program).dir();
    // The fixture's own folder already holds bin with the program copy, so it could not be checked
    // for being empty.
    QTemporaryDir workingFolder;
    ASSERT_TRUE(workingFolder.isValid());
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.option) + " in " + test.locale);
        QProcessEnvironment environment = headlessEnvironment(runtime.path());
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // These variables take precedence over LANG, so a value inherited from the host would
        // decide the language in place of the case's locale.
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) environment.remove(QLatin1String(variable));
        environment.insert(QStringLiteral("LANG"), QLatin1String(test.locale));

        const ProcessResult result =
            runProcess(program, {QLatin1String(test.option)}, workingFolder.path(), environment);

        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        const QStringList lines = result.standardOutput.split(QLatin1Char('\n'));
        qsizetype from = 0;
        for (const QString& expected : test.expectedLines) {
            // Searching from the last match keeps the lines in order while allowing others between
            // them. With matches at 0 and 2, from goes 0, 0, 2. A missing line gives -1, which
            // fails the check below.
            const qsizetype at = lines.indexOf(expected, from);
            EXPECT_GE(at, from) << expected.toStdString() << "\n" << result.standardOutput.toStdString();
            // Keeps from at its place after a miss; a negative start would make indexOf count from
            // the end of the list.
            from = std::max(at, from);
        }
        EXPECT_TRUE(result.standardOutput.endsWith(QLatin1Char('\n')));
        // Hidden entries must be asked for, since AllEntries leaves them out, and "." and ".."
        // must be excluded or no folder would count as empty.
        EXPECT_TRUE(QDir(workingFolder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        EXPECT_TRUE(QDir(runtime.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        // Only the copy itself may be there: unlike a job, these options must not create pic.
        EXPECT_EQ(programFolder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("slipforge")});
    }
}

} // namespace
} // namespace slipforge::testing
