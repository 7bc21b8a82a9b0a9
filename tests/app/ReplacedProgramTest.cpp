// The programs whose own file is replaced or removed after they started, as a
// package upgrade does: they still take their settings and pictures from the
// folder they were started from, and nothing from the current folder. A
// program started from memory has no folder: it stops and says so.
//
// The program is started traced, so that the kernel stops it right after
// exec, before it has run any of its own code; the test changes the file and
// only then lets it run. No timing decides the outcome.

#include "tests/app/AppFixtures.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace slipforge::testing {
namespace {

const QString Delimiters = QStringLiteral("/delimiter:,,,,,");
const QString Quotes = QStringLiteral("/quotechar:@@@@@");
constexpr int TracingRefused = 126;

// Waits for the child to change state, at most `limit`; false when it did not.
bool waitForChild(pid_t child, int& status, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t changed = ::waitpid(child, &status, WNOHANG);
        if (changed == child) return true;
        if (changed < 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// Runs `program` like runProcess, but calls `beforeItRuns` while the program
// is stopped at its first instruction. `tracingRefused` is set when this
// system does not let a process be traced. With `programFile` (a descriptor of the
// program), that is run instead of the file `program` names.
ProcessResult runStoppedAtStart(const QString& program, const QStringList& arguments, const QString& workingDir,
                                const QProcessEnvironment& environment, const std::function<void()>& beforeItRuns,
                                bool& tracingRefused, int programFile = -1) {
    QTemporaryDir outputs;
    const QByteArray out = QFile::encodeName(outputs.filePath(QStringLiteral("out")));
    const QByteArray err = QFile::encodeName(outputs.filePath(QStringLiteral("err")));
    const QByteArray directory = QFile::encodeName(workingDir);
    // Everything the child needs is made before fork: after it, the child
    // only calls what is safe in a copy of a threaded process.
    std::vector<std::string> strings{QFile::encodeName(program).toStdString()};
    strings.reserve(std::size_t(arguments.size()) + 1);
    for (const QString& argument : arguments) strings.push_back(argument.toLocal8Bit().toStdString());
    std::vector<char*> argv;
    argv.reserve(strings.size() + 1);
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const QStringList environmentStrings = environment.toStringList();
    std::vector<std::string> variables;
    variables.reserve(std::size_t(environmentStrings.size()));
    for (const QString& variable : environmentStrings) variables.push_back(variable.toLocal8Bit().toStdString());
    std::vector<char*> envp;
    envp.reserve(variables.size() + 1);
    for (std::string& s : variables) envp.push_back(s.data());
    envp.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        const int outFd = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0 ||
            ::chdir(directory.constData()) != 0)
            ::_exit(127);
        ::close(outFd);
        ::close(errFd);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(TracingRefused);
        if (programFile >= 0)
            ::fexecve(programFile, argv.data(), envp.data());
        else
            ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ProcessResult result;
    if (child < 0) return result;
    int status = 0;
    if (!waitForChild(child, status, std::chrono::seconds(30))) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return result;
    }
    if (!WIFSTOPPED(status)) {
        tracingRefused = WIFEXITED(status) && WEXITSTATUS(status) == TracingRefused;
        return result;
    }
    // Stopped by the kernel after exec (SIGTRAP): the program has not run yet.
    beforeItRuns();
    ::ptrace(PTRACE_DETACH, child, nullptr, nullptr);
    result.finished = waitForChild(child, status, std::chrono::seconds(60));
    if (!result.finished) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    result.exitCode = result.finished && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.standardOutput = readAll(QString::fromLocal8Bit(out));
    result.standardError = readAll(QString::fromLocal8Bit(err));
    return result;
}

class ReplacedProgram : public ::testing::Test {
protected:
    QTemporaryDir work;
    QTemporaryDir runtime;
    QDir bin{work.filePath(QStringLiteral("bin"))};
    // Where the host starts the program: settings of another company, which
    // must never be read, and no picture folder, which must never be made.
    QDir current{work.filePath(QStringLiteral("current"))};

    void SetUp() override {
        ASSERT_TRUE(bin.mkpath(QStringLiteral(".")));
        ASSERT_TRUE(current.mkpath(QStringLiteral(".")));
        writeSettings(bin.filePath(QStringLiteral("slipforge.ini")), "400-888-6666");
        writeSettings(current.filePath(QStringLiteral("slipforge.ini")), "400-111-2222");
    }

    static void writeSettings(const QString& path, const char* hotline) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[footer]\nhotline=") + hotline + "\nwebsite=www.chengchuan-fund.cn\n");
    }

    // Copies the program into the folder, starts the copy, lets `change` do
    // its work on the copy's file before the copy runs.
    ProcessResult runChanged(const char* programPath, const QStringList& arguments,
                             const std::function<void(const QString& file)>& change) {
        const QString copy = bin.filePath(QFileInfo(QLatin1String(programPath)).fileName());
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(QLatin1String(programPath), copy));
        return run(copy, arguments, [&] { change(copy); });
    }

    // Starts the program from a copy in memory (memfd), as a loader that
    // never writes it to disk does.
    ProcessResult runFromMemory(const char* programPath, const QStringList& arguments) {
        QFile program{QLatin1String(programPath)};
        EXPECT_TRUE(program.open(QIODevice::ReadOnly));
        const int memory = ::memfd_create("slipforge-program", MFD_CLOEXEC);
        EXPECT_GE(memory, 0);
        {
            QFile copy;
            EXPECT_TRUE(copy.open(memory, QIODevice::WriteOnly, QFile::DontCloseHandle));
            EXPECT_EQ(copy.write(program.readAll()), program.size());
        }
        // A file open for writing cannot be run: run it through a reading descriptor.
        const int readOnly = ::open(("/proc/self/fd/" + std::to_string(memory)).c_str(), O_RDONLY | O_CLOEXEC);
        ::close(memory);
        EXPECT_GE(readOnly, 0);
        ProcessResult result = run(
            QLatin1String(programPath), arguments, [] {}, readOnly);
        ::close(readOnly);
        return result;
    }

private:
    ProcessResult run(const QString& program, const QStringList& arguments, const std::function<void()>& beforeItRuns,
                      int programFile = -1) {
        QProcessEnvironment environment = headlessEnvironment(runtime.path());
        for (const char* variable : {"LANGUAGE", "LC_MESSAGES", "LANG"}) environment.remove(QLatin1String(variable));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        bool tracingRefused = false;
        ProcessResult result = runStoppedAtStart(program, arguments, current.path(), environment, beforeItRuns,
                                                 tracingRefused, programFile);
        if (tracingRefused) ADD_FAILURE() << "this system does not let the test trace the program it starts";
        return result;
    }
};

struct Change {
    const char* name;
    std::function<void(const QString& file)> apply;
};

const Change Changes[] = {
    {"replaced by a new version",
     [](const QString& file) {
         const QString update = file + QStringLiteral(".dpkg-new");
         ASSERT_TRUE(QFile::copy(file, update));
         ASSERT_EQ(::rename(QFile::encodeName(update).constData(), QFile::encodeName(file).constData()), 0);
     }},
    {"removed", [](const QString& file) { ASSERT_TRUE(QFile::remove(file)); }},
};

TEST_F(ReplacedProgram, CheckReadsTheSettingsOfTheFolderItWasStartedFrom) {
    for (const Change& change : Changes) {
        SCOPED_TRACE(change.name);
        const ProcessResult result = runChanged(SLIPFORGE_RENDER_PROGRAM, {QStringLiteral("--check")}, change.apply);
        ASSERT_TRUE(result.finished);
        const QStringList lines = result.standardOutput.split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.contains(QStringLiteral("Settings file %1/slipforge.ini").arg(bin.path())))
            << result.standardOutput.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("  ok       hotline: 400-888-6666")))
            << result.standardOutput.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("Picture folder %1/pic").arg(bin.path())))
            << result.standardOutput.toStdString();
        EXPECT_FALSE(QFileInfo::exists(current.filePath(QStringLiteral("pic"))));
    }
}

TEST_F(ReplacedProgram, JobMakesThePictureFolderBesideThePrograms) {
    for (const Change& change : Changes) {
        SCOPED_TRACE(change.name);
        ASSERT_TRUE(QDir(bin.filePath(QStringLiteral("pic"))).removeRecursively());
        const QString job = work.filePath(QStringLiteral("job.txt"));
        writeJob(job, confirmationJob(QStringLiteral("0")));

        const ProcessResult result = runChanged(SLIPFORGE_PROGRAM, {job, Delimiters, Quotes}, change.apply);

        // It gets as far as the print service, which the tests do not have.
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.standardError.contains(QStringLiteral("The print service is not running")))
            << result.standardError.toStdString();
        EXPECT_TRUE(QFileInfo::exists(job));
        EXPECT_TRUE(QFileInfo(bin.filePath(QStringLiteral("pic"))).isDir());
        EXPECT_FALSE(QFileInfo::exists(current.filePath(QStringLiteral("pic"))));
    }
}

TEST_F(ReplacedProgram, RenderingPrintsTheFooterOfTheFolderItWasStartedFrom) {
    for (const Change& change : Changes) {
        SCOPED_TRACE(change.name);
        const QString job = work.filePath(QStringLiteral("personal.job"));
        const QString output = work.filePath(QStringLiteral("personal.json"));
        writeJob(job, confirmationJob(QStringLiteral("0")));
        QFile::remove(output);

        const ProcessResult result =
            runChanged(SLIPFORGE_RENDER_PROGRAM, {QStringLiteral("--format=json"), QStringLiteral("-o"), output, job},
                       change.apply);

        ASSERT_TRUE(result.finished);
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        QFile json(output);
        ASSERT_TRUE(json.open(QIODevice::ReadOnly));
        const QJsonArray pages =
            QJsonDocument::fromJson(json.readAll()).object().value(QStringLiteral("pages")).toArray();
        ASSERT_FALSE(pages.isEmpty());
        QString hotline;
        for (const auto& item : pages[0].toObject().value(QStringLiteral("items")).toArray())
            if (item.toObject().value(QStringLiteral("name")).toString() == QStringLiteral("QRLabel19"))
                hotline = item.toObject().value(QStringLiteral("text")).toString();
        EXPECT_EQ(hotline.toStdString(), "澄川基金客户服务热线：400-888-6666");
        EXPECT_FALSE(QFileInfo::exists(current.filePath(QStringLiteral("pic"))));
    }
}

TEST_F(ReplacedProgram, StartedFromMemoryItStopsInsteadOfUsingTheCurrentFolder) {
    const QString noFolder = QStringLiteral(
        "Cannot find the settings folder: the program runs from \"/memfd:slipforge-program (deleted)\", which is not "
        "a file in a folder; start it from its installed file");

    const ProcessResult check = runFromMemory(SLIPFORGE_RENDER_PROGRAM, {QStringLiteral("--check")});
    ASSERT_TRUE(check.finished);
    EXPECT_EQ(check.exitCode, 1);
    const QStringList lines = check.standardOutput.split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Settings folder")) &&
                lines.contains(QStringLiteral("  PROBLEM  slipforge.ini, pic: %1. Every job fails until the program "
                                              "can find it.")
                                   .arg(noFolder)))
        << check.standardOutput.toStdString();

    const QString job = work.filePath(QStringLiteral("job.txt"));
    writeJob(job, confirmationJob(QStringLiteral("0")));
    const ProcessResult printing = runFromMemory(SLIPFORGE_PROGRAM, {job, Delimiters, Quotes});
    ASSERT_TRUE(printing.finished);
    EXPECT_EQ(printing.exitCode, 1);
    EXPECT_EQ(printing.standardError.toStdString(), QStringLiteral("slipforge: %1.\n").arg(noFolder).toStdString());
    EXPECT_TRUE(QFileInfo::exists(job));

    const ProcessResult rendering = runFromMemory(SLIPFORGE_RENDER_PROGRAM, {QStringLiteral("--format=json"), job});
    ASSERT_TRUE(rendering.finished);
    EXPECT_EQ(rendering.exitCode, 2);
    EXPECT_TRUE(rendering.standardError.startsWith(QStringLiteral("slipforge-render: %1\n").arg(noFolder)))
        << rendering.standardError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("job.json"))));

    EXPECT_EQ(
        QDir(current.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(QLatin1Char(' ')).toStdString(),
        "slipforge.ini");
}

} // namespace
} // namespace slipforge::testing
