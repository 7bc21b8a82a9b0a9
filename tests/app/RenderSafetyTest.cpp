// slipforge-render under conditions a new user or a hostile operator creates:
// a full or read-only file system, signals in the middle of a job, outputs that
// name inputs or devices, inputs that are no job files or far too large, and
// the messages that must name what went wrong.

#include "tests/app/RenderFixture.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slipforge::testing {
namespace {

// Adds small file systems of the test's own, to bring about full and read-only disks, and helpers
// that list folders and build arguments.
class RenderSafety : public RenderProgramTest {
protected:
    // Folders with a file system mounted on them, to be unmounted when the test ends.
    QStringList mounts;

    // Runs before the base class removes its temporary folders, so the mounts are gone by the time
    // those are deleted. MNT_DETACH takes a mount out of the tree even while something still uses
    // it.
    ~RenderSafety() override {
        for (const QString& folder : mounts) ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    }

    // A small tmpfs of its own; empty when this machine does not let the test mount.
    QString mountTmpfs(const QString& name, const char* options) {
        QString folder = path(name);
        if (!QDir().mkpath(folder)) return {};
        // Mounting needs privileges that a normal user lacks. The empty result tells the caller to
        // skip the test rather than fail it.
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options) != 0) return {};
        // Recorded after the mount has succeeded, so the destructor does not try to unmount a
        // plain folder.
        mounts << folder;
        return folder;
    }

    // Everything in a folder, hidden temporary files included.
    static QStringList entries(const QString& folder) {
        // QDir::System adds what Qt leaves out otherwise, such as FIFOs and broken links, so that
        // leftovers of those kinds are seen too.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // The low resolution keeps PNG pages small and quick to draw.
    static QStringList formatArguments(const char* format) {
        return {QStringLiteral("--format"), QLatin1String(format), QStringLiteral("--dpi"), QStringLiteral("36")};
    }

    // For PNG this is a stem, not the final name: the pages become "out-" and a number.
    static QString outputName(const char* format) { return QStringLiteral("out.%1").arg(QLatin1String(format)); }
};

// Runs slipforge-render, waits until it has a temporary output file in
// `folder`, sends it `signal` and waits for it to end.
struct Interrupted {
    // Stays false when the program ended, or the time ran out, before a hidden file appeared. The
    // signal then did not hit a job in the middle of writing.
    bool sawTemporary = false;
    bool ended = false;
    // Stays -1 when the process died of a signal instead of exiting by itself.
    int exitCode = -1;
};

// The caller starts the process. The folder must be empty at first, because the first hidden entry
// is taken for the temporary file.
Interrupted interruptWhileWriting(QProcess& process, const QString& folder, int signal) {
    Interrupted result;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        // Temporary outputs are recognised by the leading dot of their names.
        const QStringList hidden =
            QDir(folder).entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (!hidden.isEmpty()) {
            result.sawTemporary = true;
            break;
        }
        QThread::msleep(20);
    }
    ::kill(pid_t(process.processId()), signal);
    result.ended = process.waitForFinished(30000);
    // A process that ignores the signal for 30 seconds is killed, so that it does not outlive the
    // test. The result still says that it did not end by itself.
    if (!result.ended) process.kill();
    process.waitForFinished(5000);
    // Tells a program that handles the signal and exits with a code from one that the signal
    // simply kills: the second gives -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

// ---------------------------------------------------------------- outputs

TEST_F(RenderSafety, AFileSystemThatCannotTakeTheOutputLeavesNothingAndSaysWhy) {
    const QString certificate = job(QStringLiteral("certificate.job"), certificateJob(60));
    struct Case {
        const char* mountOptions;
        const char* reason;
    };
    // The first place is too small for the output. The second has room but refuses writes, so the
    // two must give different reasons.
    const Case places[] = {{"size=48k", "No space left on device"}, {"size=1m,ro", "Read-only file system"}};
    for (const Case& place : places) {
        // Builds a folder name from the options, so the two mounts get separate folders:
        // "size=1m,ro" becomes "size=1m-ro".
        const QString folder = mountTmpfs(
            QString::fromLatin1(place.mountOptions).replace(QLatin1Char(','), QLatin1Char('-')), place.mountOptions);
        if (folder.isEmpty()) GTEST_SKIP() << "mounting a tmpfs is not permitted here; run the tests as root";
        // The formats share one mount. The check for an empty folder at the end of a round also
        // means that the next format starts with the full space.
        for (const char* format : {"pdf", "json", "png"}) {
            SCOPED_TRACE(std::string(place.mountOptions) + " " + format);
            const QString output = QDir(folder).filePath(outputName(format));
            const ProcessResult result =
                render(formatArguments(format) + QStringList{QStringLiteral("-o"), output, certificate});
            ASSERT_TRUE(result.finished);
            // Code 1 is for a job that failed; the tests further down expect 2 for a call that is
            // refused as a whole.
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(result.standardError.contains(QLatin1String(place.reason)))
                << result.standardError.toStdString();
            // PNG: the page that did not fit, whichever it was.
            const QString named =
                QString(format) == QLatin1String("png") ? QDir(folder).filePath(QStringLiteral("out-")) : output;
            EXPECT_TRUE(result.standardError.contains(named)) << result.standardError.toStdString();
            EXPECT_EQ(entries(folder), QStringList()) << "no output and no temporary file stays";
        }
    }
}

TEST_F(RenderSafety, OneJobThatDoesNotFitFailsAloneAmongOthers) {
    // Has room for the two short jobs but not for the certificate with 400 records.
    const QString folder = mountTmpfs(QStringLiteral("small"), "size=96k");
    if (folder.isEmpty()) GTEST_SKIP() << "mounting a tmpfs is not permitted here; run the tests as root";
    // The job that does not fit stands in the middle. With one worker, b.job runs after the
    // failure and succeeds only if the space of the failed output was given back.
    const QStringList jobs{job(QStringLiteral("a.job"), confirmationJob(QStringLiteral("0"))),
                           job(QStringLiteral("big.job"), certificateJob(400)),
                           job(QStringLiteral("b.job"), confirmationJob(QStringLiteral("4")))};
    const ProcessResult result =
        render(QStringList{QStringLiteral("--jobs"), QStringLiteral("1"), QStringLiteral("--format"),
                           QStringLiteral("json"), QStringLiteral("-o"), folder} +
               jobs);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    // One line break means one message: the two jobs that worked print nothing.
    EXPECT_EQ(result.standardError.count(QLatin1Char('\n')), 1) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.startsWith(jobs[1] + QStringLiteral(": Cannot write the JSON file")))
        << result.standardError.toStdString();
    // No big.json and no temporary file remain. The hidden ".slipforge-done" stays in the folder
    // next to the two finished outputs.
    EXPECT_EQ(entries(folder),
              (QStringList{QStringLiteral(".slipforge-done"), QStringLiteral("a.json"), QStringLiteral("b.json")}));
}

class RenderInterrupted : public RenderSafety, public ::testing::WithParamInterface<const char*> {};

TEST_P(RenderInterrupted, LeavesNoOutputAndNoTemporaryFileAndExitsWithTheSignal) {
    const char* format = GetParam();
    // Long enough that the signal arrives while the output is still being written; a short job
    // could be finished before its temporary file is noticed.
    const QString certificate = job(QStringLiteral("certificate.job"), certificateJob(6000));
    const QString out = path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    QProcess process;
    process.setProcessEnvironment(headlessEnvironment(runtime.path()));
    process.start(Renderer, formatArguments(format) +
                                QStringList{QStringLiteral("-o"), QDir(out).filePath(outputName(format)), certificate});
    ASSERT_TRUE(process.waitForStarted(10000));
    const Interrupted result = interruptWhileWriting(process, out, SIGTERM);
    EXPECT_TRUE(result.sawTemporary) << "the test must interrupt a job in the middle of writing";
    ASSERT_TRUE(result.ended);
    // 128 + 15 = 143 for SIGTERM. The program has to exit with this code by itself; if the signal
    // simply killed it, the helper would report -1.
    EXPECT_EQ(result.exitCode, 128 + SIGTERM);
    EXPECT_EQ(entries(out), QStringList());
    // Cleaning up after the signal must not touch the job file.
    EXPECT_TRUE(QFileInfo::exists(certificate));
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderInterrupted, ::testing::Values("pdf", "png", "json"));

class RenderWorkersInterrupted : public RenderSafety, public ::testing::WithParamInterface<int> {};

// Whether the main process is ended politely or killed, its workers stop,
// remove their temporary files and start no further job.
TEST_P(RenderWorkersInterrupted, WorkersEndWithTheMainProcess) {
    const int signal = GetParam();
    QStringList jobs;
    // Four jobs for two workers, so two are still waiting when the signal comes. Without them, a
    // worker that wrongly goes on would have nothing to start.
    for (const char* name : {"a.job", "b.job", "c.job", "d.job"})
        jobs << job(QLatin1String(name), certificateJob(6000));
    const QString out = path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    QProcess process;
    process.setProcessEnvironment(headlessEnvironment(runtime.path()));
    process.start(Renderer,
                  QStringList{QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("-o"), out} + jobs);
    ASSERT_TRUE(process.waitForStarted(10000));
    // The checks below want an empty folder, so the signal has to come before the first job is
    // finished; the long jobs see to that.
    const Interrupted result = interruptWhileWriting(process, out, signal);
    EXPECT_TRUE(result.sawTemporary);
    ASSERT_TRUE(result.ended);
    // SIGKILL cannot be handled, so there is no exit code of the program's own to check in that
    // case.
    if (signal == SIGTERM) {
        EXPECT_EQ(result.exitCode, 128 + SIGTERM);
    }

    // The workers are not the test's children: watch the folder until it is
    // empty and stays so.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && !entries(out).isEmpty()) QThread::msleep(50);
    EXPECT_EQ(entries(out), QStringList()) << "a worker still writes";
    // A worker that went on to a waiting job would have a file in the folder after this pause. An
    // empty folder at one moment could also be the gap between two jobs.
    QThread::msleep(1500);
    EXPECT_EQ(entries(out), QStringList()) << "a worker started another job";
}

INSTANTIATE_TEST_SUITE_P(Signals, RenderWorkersInterrupted, ::testing::Values(SIGTERM, SIGKILL));

TEST_F(RenderSafety, RefusesAnOutputThatIsAnInputOrNoRegularFile) {
    const QStringList confirmation = confirmationJob(QStringLiteral("0"));
    // A valid job with the name of an output, so that it can be given both as input and after -o.
    const QString jobNamedPdf = job(QStringLiteral("same.pdf"), confirmation);
    const QString other = job(QStringLiteral("other.job"), confirmation);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
    // Its output in the folder "out" would be "out/a.pdf", which is the job itself.
    const QString inOutputFolder = job(QStringLiteral("out/a.pdf"), confirmation);
    const QString fifo = path(QStringLiteral("fifo.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The link has another name but leads to the same file, so comparing the paths as text would
    // not find the clash.
    ASSERT_TRUE(QFile::link(jobNamedPdf, path(QStringLiteral("link.pdf"))));

    struct Case {
        const char* name;
        QStringList arguments;
        const char* message;
    };
    const Case cases[] = {
        {"-o names a job file of the call", {QStringLiteral("-o"), jobNamedPdf, jobNamedPdf}, "is the job file"},
        {"-o names another job of the call through a link",
         {QStringLiteral("-o"), path(QStringLiteral("link.pdf")), jobNamedPdf},
         "is the job file"},
        {"a job inside the output folder",
         {QStringLiteral("-o"), path(QStringLiteral("out")), inOutputFolder, other},
         "is the job file"},
        {"-o names a FIFO", {QStringLiteral("-o"), fifo, other}, "is not a regular file"},
        {"-o names a device", {QStringLiteral("-o"), QStringLiteral("/dev/null"), other}, "is a system file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = render(c.arguments);
        ASSERT_TRUE(result.finished);
        // The call is refused as a whole with code 2, before a job is run.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.standardError.contains(QLatin1String(c.message))) << result.standardError.toStdString();
    }
    for (const QString& file : {jobNamedPdf, inOutputFolder}) {
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // The job still begins with its first record. A PDF written over it would begin
        // differently.
        EXPECT_TRUE(in.readAll().startsWith("0\r\n")) << file.toStdString() << " is still the job";
    }
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
    // An output that is renamed into place would leave a regular file here, so the type shows
    // whether the FIFO was replaced. The same goes for the device below.
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    ASSERT_EQ(::stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// Reports, merged reports and the outputs of a shard are checked against
// every file of the call: the list, each job whatever its shard, each output.
// A link that leads into /dev or /proc is no output either: renaming over
// /dev/stdout would replace the machine's own link.
TEST_F(RenderSafety, NoWrittenFileReplacesAnotherFileOfTheCall) {
    const QStringList confirmation = confirmationJob(QStringLiteral("0"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
    const QString first = job(QStringLiteral("j1.job"), confirmation);
    const QString jobInOutputFolder = job(QStringLiteral("out/j1.pdf"), confirmation); // a job, named like an output
    const QString second = job(QStringLiteral("j2.job"), confirmation);
    const auto writeText = [&](const QString& name, const QByteArray& text) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path(name);
    };
    // The list has two jobs, and shard 0/2 takes the first, j1.job. Its output in "out" would be
    // "out/j1.pdf", the job of the other shard, so the check must cover the whole list and not
    // just the shard's own part.
    const QString list = writeText(QStringLiteral("list"), QFile::encodeName(first + "\n" + jobInOutputFolder + "\n"));
    const QString shortList = writeText(QStringLiteral("short-list"), QFile::encodeName(second + "\n"));
    const QString oldReport = writeText(QStringLiteral("old.jsonl"), "");
    // Leads to whatever the reading process has as standard output. The name looks like an
    // ordinary PDF, so the refusal depends on following the link.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/fd/1"), path(QStringLiteral("stdout-link.pdf"))));
    const QString o = QStringLiteral("-o");

    struct Case {
        const char* name;
        QStringList arguments;
        const char* message;
    };
    const Case cases[] = {
        {"--report names a job file",
         {QStringLiteral("--report"), second, o, path("out2/"), second},
         "is the job file"},
        {"--report names the list",
         {QStringLiteral("--report"), shortList, QStringLiteral("--list"), shortList, o, path("out2")},
         "is the job list"},
        {"--report names an output",
         {QStringLiteral("--report"), path("out2/j2.pdf"), o, path("out2/"), second},
         "is the output \""},
        {"--report names a job of another shard",
         {QStringLiteral("--report"), jobInOutputFolder, QStringLiteral("--shard"), QStringLiteral("0/2"),
          QStringLiteral("--list"), list, o, path("out3")},
         "is the job file"},
        {"an output is a job of another shard",
         {QStringLiteral("--shard"), QStringLiteral("0/2"), QStringLiteral("--list"), list, o, path("out/")},
         "would replace the job file"},
        {"the merged report names the list",
         {QStringLiteral("--merge-reports"), QStringLiteral("--list"), shortList, o, shortList, oldReport},
         "the job list"},
        {"the merged report names a report it reads",
         {QStringLiteral("--merge-reports"), QStringLiteral("--list"), shortList, o, oldReport, oldReport},
         "the report"},
        {"-o is a link to standard output", {o, path("stdout-link.pdf"), second}, "is a system file"},
        {"-o is /dev/stdout", {o, QStringLiteral("/dev/stdout"), second}, "is a system file"},
        {"--report is /dev/stdout",
         {QStringLiteral("--report"), QStringLiteral("/dev/stdout"), o, path("out2/"), second},
         "is a system file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = render(c.arguments);
        ASSERT_TRUE(result.finished);
        // Each of these calls must be refused before work starts, which the missing "out2/j2.pdf"
        // confirms at the end.
        EXPECT_EQ(result.exitCode, 2) << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(QLatin1String(c.message))) << result.standardError.toStdString();
    }
    for (const QString& file : {first, jobInOutputFolder, second}) {
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_TRUE(in.readAll().startsWith("0\r\n")) << file.toStdString() << " is still the job";
    }
    QFile listFile(shortList);
    ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
    // The list was named as a target twice, by --report and by the merged report, and has to be
    // unchanged to the byte.
    EXPECT_EQ(listFile.readAll(), QFile::encodeName(second + "\n"));
    // The link must still be a link: a rename over it would have put a regular file in its place.
    EXPECT_TRUE(QFileInfo(path("stdout-link.pdf")).isSymLink());
    EXPECT_FALSE(QFile::exists(path("out2/j2.pdf")));
}

TEST_F(RenderSafety, APageSetReplacesTheWholeEarlierSet) {
    const QString longer = job(QStringLiteral("longer.job"), certificateJob(60));
    const QString shorter = job(QStringLiteral("shorter.job"), confirmationJob(QStringLiteral("0"))); // one page
    const QString stem = path(QStringLiteral("pages"));
    ASSERT_EQ(render(formatArguments("png") + QStringList{QStringLiteral("-o"), stem, longer}).exitCode, 0);
    // The first set needs more than one page, or there would be nothing left over for the second
    // run to remove.
    ASSERT_GT(QDir(work.path()).entryList({QStringLiteral("pages-*.png")}).size(), 1);
    ASSERT_EQ(render(formatArguments("png") + QStringList{QStringLiteral("-o"), stem, shorter}).exitCode, 0);
    // The second job has one page. If "pages-2.png" and later ones stayed, the folder would mix
    // pages of two documents.
    EXPECT_EQ(QDir(work.path()).entryList({QStringLiteral("pages-*.png")}), QStringList{QStringLiteral("pages-1.png")});
}

// ---------------------------------------------------------------- inputs

TEST_F(RenderSafety, OnlyARegularJobFileWithinTheLimitIsRead) {
    // Nobody writes to this pipe, so a program that simply opened it for reading would wait for a
    // writer without end.
    const QString fifo = path(QStringLiteral("fifo.job"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.job"))));
    const QString huge = path(QStringLiteral("huge.job"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 256 * 1024 * 1024 = 268435456 bytes is the limit, so this file is one byte too long.
        ASSERT_TRUE(file.resize((qint64(256) << 20) + 1)); // sparse: costs no disk
    }
    const std::pair<QString, QString> cases[] = {
        {fifo, QStringLiteral("it is a pipe (FIFO), not a job file")},
        {path(QStringLiteral("folder.job")), QStringLiteral("it is a folder, not a job file")},
        {QStringLiteral("/dev/zero"), QStringLiteral("it is a device, not a job file")},
        {huge, QStringLiteral("the file has 268435457 bytes, more than the limit of 268435456 bytes for a job file")},
    };
    for (const auto& [input, reason] : cases) {
        SCOPED_TRACE(input.toStdString());
        const ProcessResult result = render({QStringLiteral("-o"), path(QStringLiteral("out.pdf")), input});
        ASSERT_TRUE(result.finished) << "a job file that is no file must not make the program wait";
        EXPECT_EQ(result.exitCode, 1);
        // The path appears twice, as the job the message belongs to and as the file that cannot be
        // opened. The exact comparison also rules out further output.
        EXPECT_EQ(result.standardError, QStringLiteral("%1: Cannot open file %1: %2\n").arg(input, reason));
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out.pdf"))));
    }
    EXPECT_TRUE(QFileInfo::exists(huge)) << "a refused job keeps its file";
}

TEST_F(RenderSafety, TheSettingsFileMustBeASmallRegularFile) {
    const QString folder = path(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = QDir(folder).filePath(QStringLiteral("slipforge-render"));
    // The settings file is expected in the program's own folder. A copy lets the test put one
    // there without touching the folder of the real program.
    ASSERT_TRUE(QFile::copy(Renderer, copy));
    const QString settings = QDir(folder).filePath(QStringLiteral("slipforge.ini"));
    const QString confirmation = job(QStringLiteral("personal.job"), confirmationJob(QStringLiteral("0")));

    // Each entry creates the settings file in its own way when called, so the files are made one
    // at a time under the same name.
    const std::pair<std::function<void()>, QString> cases[] = {
        {[&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), settings)); },
         QStringLiteral("it is a device, not a settings file")},
        {[&] { ASSERT_EQ(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0); },
         QStringLiteral("it is a pipe (FIFO), not a settings file")},
        {[&] {
             QFile file(settings);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // 64 * 1024 + 1 = 65537 bytes, one more than the limit.
             file.write(QByteArray(64 * 1024 + 1, ';'));
         },
         QStringLiteral("the file has 65537 bytes, more than the limit of 65536 bytes for a settings file")},
    };
    for (const auto& [make, reason] : cases) {
        SCOPED_TRACE(reason.toStdString());
        // The name must be free, since neither a link nor a FIFO can be created over an existing
        // file. Removing the link leaves /dev/zero itself alone.
        QFile::remove(settings);
        make();
        const ProcessResult result = render({QStringLiteral("--format=json"), confirmation}, copy);
        ASSERT_TRUE(result.finished);
        // The settings hold for the whole call, so a bad file gives code 2 and not the 1 of a
        // failed job.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.standardError.startsWith(
            QStringLiteral("slipforge-render: Cannot open file %1: %2\n").arg(settings, reason)))
            << result.standardError.toStdString();
    }
}

// ---------------------------------------------------------------- messages

TEST_F(RenderSafety, MessagesNameTheFileTheLineAndTheReason) {
    // Six characters where eight are needed: "201412" has a year and a month but nothing for the
    // day, hence the empty '' in the expected message.
    const QStringList badDate =
        confirmationJob(QStringLiteral("0"), QStringLiteral("2"), {{43, QStringLiteral("201412")}});
    QStringList tooManyFields = certificateJob(2);
    tooManyFields << record('2', 41);
    const QString brokenPictures = path(QStringLiteral("broken-pictures"));
    ASSERT_TRUE(QDir().mkpath(brokenPictures));
    // The confirmation job needs this picture, so its damaged content makes the job fail, not the
    // call.
    writeBrokenBitmap(QDir(brokenPictures).filePath(QStringLiteral("GRZHQRSPH.bmp")));
    const QString plainFile = job(QStringLiteral("plain-file"), {QStringLiteral("x")});
    const QString personal = job(QStringLiteral("personal.job"), confirmationJob(QStringLiteral("0")));

    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString message;
    };
    const QString badDateJob = job(QStringLiteral("bad-date.job"), badDate);
    const QString wideJob = job(QStringLiteral("wide.job"), tooManyFields);
    // Failures of one job give code 1 and a message that begins with the job's path. Failures of
    // the call give code 2 and begin with the program's name.
    const Case cases[] = {
        {"an empty day piece",
         {badDateJob},
         1,
         badDateJob + QStringLiteral(": '' is not a valid integer value (job line 5, header record field 43: the "
                                     "date, which must be written YYYYMMDD)\n")},
        {"a detail record of 41 fields",
         {wideJob},
         1,
         wideJob + QStringLiteral(": mdtTemp2: Field 'c_col41' not found (job line 8 has more than 40 fields)\n")},
        {"a broken bitmap",
         {QStringLiteral("--pictures"), brokenPictures, personal},
         1,
         personal + QStringLiteral(": Bitmap image is not valid (picture file \"%1\")\n")
                        .arg(QDir(brokenPictures).filePath(QStringLiteral("GRZHQRSPH.bmp")))},
        {"a picture folder that is a file",
         {QStringLiteral("--pictures"), plainFile, personal},
         2,
         QStringLiteral("slipforge-render: the picture folder \"%1\" is a file, not a folder").arg(plainFile)},
        {"an output folder that is a file",
         {QStringLiteral("-o"), plainFile + QLatin1Char('/'), personal},
         2,
         QStringLiteral("slipforge-render: cannot create the output folder \"%1/\": a file of that name exists")
             .arg(plainFile)},
        {"a missing job file",
         {path(QStringLiteral("missing.job"))},
         1,
         QStringLiteral("%1: Cannot open file %1: No such file or directory\n")
             .arg(path(QStringLiteral("missing.job")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = render(c.arguments);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, c.exitCode);
        // Compares the beginning, so expected texts without a final line break may be followed by
        // more explanation.
        EXPECT_TRUE(result.standardError.startsWith(c.message)) << result.standardError.toStdString();
    }
}

TEST_F(RenderSafety, AMessageIsPrintedWholeEvenWithANulByte) {
    const QString file = path(QStringLiteral("nul.job"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The length is given because the text holds a NUL byte, where a plain C string would end:
    // "7", NUL and "after" make 7 bytes.
    out.write(QByteArray("7\0after", 7) + "\r\n");
    out.close();
    QProcess process;
    process.setProcessEnvironment(headlessEnvironment(runtime.path()));
    process.start(Renderer, {file});
    ASSERT_TRUE(process.waitForFinished(60000));
    // Kept as raw bytes, so that the NUL is compared as it was printed.
    const QByteArray errors = process.readAllStandardError();
    static const char expected[] = "7\0after\" (job line 1 must be exactly";
    // The size of the array counts the inner NUL and the closing one; taking away 1 drops just the
    // closing one. A message cut at the NUL would lack "after" and what follows.
    EXPECT_TRUE(errors.contains(QByteArray(expected, sizeof expected - 1))) << errors.toStdString();
}

} // namespace
} // namespace slipforge::testing
