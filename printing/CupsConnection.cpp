#include "CupsConnection.h"

#include "PrintFailureText.h"

#include <cups/cups.h>

namespace slipforge::printing {

namespace {

// How often a wait on the scheduler stops to look at cancel and stop signals.
constexpr double WaitTickS = 0.25;

} // namespace

QString configuredPrintServer() { return QString::fromUtf8(cupsServer()); }

CupsConnection::CupsConnection(std::function<bool()> keepWaiting) : keepWaiting_(std::move(keepWaiting)) {
    const char* server = cupsServer();
    server_ = QString::fromLocal8Bit(server);
    int cancelConnect = 0;
    http_ = httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectTimeoutMs, &cancelConnect);
    // libcups keeps no reliable reason for a failed connect (errno is reused
    // by its clean-up), so the message names the address only.
    if (!http_) throw PrintServiceUnavailable(PrintFailureText::serviceNotRunning(server_).toStdString());
    httpSetTimeout(http_, WaitTickS, &CupsConnection::onWait, this);
}

CupsConnection::~CupsConnection() { httpClose(http_); }

void CupsConnection::startRequest(Wait wait) {
    wait_ = wait;
    waitedS_ = 0;
    timedOut_ = false;
    interrupted_ = false;
}

int CupsConnection::onWait(http_t*, void* connection) {
    return static_cast<CupsConnection*>(connection)->keepWaitingAfterTick() ? 1 : 0;
}

bool CupsConnection::keepWaitingAfterTick() {
    // Once given up, retries inside libcups give up at once too.
    if (timedOut_ || interrupted_) return false;
    if (wait_ == Wait::Interruptible && keepWaiting_ && !keepWaiting_()) {
        interrupted_ = true;
        return false;
    }
    waitedS_ += WaitTickS;
    timedOut_ = waitedS_ >= RequestTimeoutS;
    return !timedOut_;
}

void CupsConnection::failUnanswered() const {
    // After a wait that ran out, libcups' last error is that of whatever it
    // fell back on (a frozen scheduler reads as "No default destination"):
    // the wait itself is the cause.
    failUnanswered(timedOut_ ? QString() : QString::fromUtf8(cupsLastErrorString()));
}

void CupsConnection::failUnanswered(const QString& reason) const {
    throw PrintServiceUnavailable(
        PrintFailureText::serviceNotAnswering(server_, RequestTimeoutS, reason).toStdString());
}

} // namespace slipforge::printing
