#pragma once

#include "failure/Failure.h"

#include <QString>

#include <functional>

// libcups' connection type, declared as <cups/http.h> does, so that users of
// this header need no CUPS headers.
typedef struct _http_s http_t; // NOLINT(bugprone-reserved-identifier): libcups' own name

namespace slipforge::printing {

// The print service is not running, or does not answer within the bounds.
class PrintServiceUnavailable : public Failure {
public:
    using Failure::Failure;
};

// The scheduler a CupsConnection reaches, named by CUPS_SERVER, client.conf or
// the system default, found without connecting to it.
QString configuredPrintServer();

// A connection to the CUPS scheduler named by CUPS_SERVER, client.conf or the
// system default, on which no wait is unbounded: connecting gives up after
// ConnectTimeoutMs, and each request after RequestTimeoutS without an answer.
// While it waits, the connection polls `keepWaiting` a few times a second, so
// that a cancel or a stop signal ends the wait early, unless the request may
// not be broken off.
class CupsConnection {
public:
    static constexpr int ConnectTimeoutMs = 5000;
    static constexpr double RequestTimeoutS = 10;

    // Throws PrintServiceUnavailable when the scheduler cannot be reached.
    explicit CupsConnection(std::function<bool()> keepWaiting = {});
    ~CupsConnection();
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    http_t* http() const { return http_; }
    const QString& server() const { return server_; }

    enum class Wait {
        Interruptible, // keepWaiting may end the wait
        ToTheEnd,      // only the time bound ends it: an answer that decides the job's fate
    };
    // Starts the time bound of the next request.
    void startRequest(Wait wait = Wait::Interruptible);
    // Whether the last request ended because the scheduler gave no answer in time.
    bool timedOut() const { return timedOut_; }
    // Whether the last request ended because keepWaiting said no.
    bool interrupted() const { return interrupted_; }

    // The failure for a request that got no answer: "does not answer", with
    // libcups' reason or the one given; after a wait that ran out, the wait.
    [[noreturn]] void failUnanswered() const;
    [[noreturn]] void failUnanswered(const QString& reason) const;

private:
    static int onWait(http_t* http, void* connection);
    bool keepWaitingAfterTick();

    http_t* http_ = nullptr;
    QString server_;
    std::function<bool()> keepWaiting_;
    double waitedS_ = 0;
    Wait wait_ = Wait::Interruptible;
    bool timedOut_ = false;
    bool interrupted_ = false;
};

} // namespace slipforge::printing
