// Printing a report without a print service that answers: the failure comes
// before any fill-in, and every wait on the scheduler is bounded and, but for
// the answers that decide a job's fate, can be cancelled. Printing through a real scheduler is tested end to end by
// tests/app/print-through-cups.sh.

#include "OutputFixtures.h"

#include "failure/Failure.h"
#include "printing/CupsConnection.h"
#include "printing/PrintJob.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace slipforge::printing {
namespace {

using testing::CountingReport;

// Cancels once asked `cancelAfter` times; counts what it was shown.
class ScriptedMonitor : public PrintMonitor {
public:
    explicit ScriptedMonitor(int cancelAfter) : cancelAfter_(cancelAfter) {}
    void sending(int, int) override {}
    void finishing() override {}
    bool cancelRequested() override { return ++asked_ > cancelAfter_; }

private:
    int cancelAfter_;
    int asked_ = 0;
};

// A socket that takes connections but never answers, like a frozen scheduler.
class SilentScheduler {
public:
    SilentScheduler() {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(path_);
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd_, 8), 0);
    }
    ~SilentScheduler() { ::close(fd_); }
    const QString& path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_ = dir_.filePath("cups.sock");
    int fd_ = -1;
};

class Print : public ::testing::Test {
protected:
    ~Print() override { cupsSetServer(nullptr); }

    void useServer(const QString& path) { cupsSetServer(QFile::encodeName(path).constData()); }

    // Prints and returns the message it failed with.
    std::string failedPrint(PrintMonitor* monitor = nullptr) {
        try {
            printReport(report_, QString(), QStringLiteral("test job"), monitor);
        } catch (const Failure& error) { // every failed job's one base
            return error.what();
        }
        ADD_FAILURE() << "printed";
        return {};
    }

    CountingReport report_{3};
    QTemporaryDir dir_;
};

TEST_F(Print, WithoutAPrintServiceFailsBeforeTheFillIn) {
    useServer(dir_.filePath("no-print-server.sock"));
    const std::string message = failedPrint();
    EXPECT_EQ(message.rfind("The print service is not running", 0), 0) << message;
    EXPECT_NE(message.find("\nNo connection to the print service (CUPS) at"), std::string::npos) << message;
    EXPECT_EQ(report_.generations, 0);
    EXPECT_EQ(report_.afterPrints, 0);
}

TEST_F(Print, AServiceThatDoesNotAnswerFailsWithinItsBound) {
    const SilentScheduler scheduler;
    useServer(scheduler.path());
    QElapsedTimer clock;
    clock.start();
    const std::string message = failedPrint();
    EXPECT_LT(clock.elapsed(), 3 * 1000 * CupsConnection::RequestTimeoutS);
    EXPECT_EQ(message.rfind("The print service does not answer", 0), 0) << message;
    EXPECT_NE(message.find("gave no answer within"), std::string::npos) << message;
    // The wait ran out: what libcups fell back on is not the cause.
    EXPECT_EQ(message.find("default"), std::string::npos) << message;
    EXPECT_EQ(report_.generations, 0);
}

TEST_F(Print, CancelEndsTheWaitForAServiceThatDoesNotAnswer) {
    const SilentScheduler scheduler;
    useServer(scheduler.path());
    ScriptedMonitor monitor(2);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(failedPrint(&monitor).rfind("Printing was cancelled.", 0), 0);
    EXPECT_LT(clock.elapsed(), 1000 * CupsConnection::RequestTimeoutS / 2);
    EXPECT_EQ(report_.generations, 0);
    EXPECT_EQ(report_.afterPrints, 0);
}

// Whether a cancel or stop may break off a request's wait: an answer that
// decides whether a job prints (the end of its document) is waited for until
// it comes or the time bound ends the wait, whatever keepWaiting says.
struct WaitCase {
    const char* name;
    CupsConnection::Wait wait;
    bool interrupted;
    bool timedOut;
};

void PrintTo(const WaitCase& waitCase, std::ostream* out) { *out << waitCase.name; }

class RequestWait : public ::testing::TestWithParam<WaitCase> {
protected:
    ~RequestWait() override { cupsSetServer(nullptr); }
};

TEST_P(RequestWait, EndsAsItsKindAllows) {
    const SilentScheduler scheduler;
    cupsSetServer(QFile::encodeName(scheduler.path()).constData());
    CupsConnection connection([] { return false; });
    connection.startRequest(GetParam().wait);
    ipp_t* answer = cupsDoRequest(connection.http(), ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/");
    EXPECT_EQ(answer, nullptr);
    ippDelete(answer);
    EXPECT_EQ(connection.interrupted(), GetParam().interrupted);
    EXPECT_EQ(connection.timedOut(), GetParam().timedOut);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RequestWait,
                         ::testing::Values(WaitCase{"Interruptible", CupsConnection::Wait::Interruptible, true, false},
                                           WaitCase{"ToTheEnd", CupsConnection::Wait::ToTheEnd, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace slipforge::printing
