#include "SignalFreeThread.h"

#include <QScopeGuard>

#include <signal.h>

namespace slipforge::docframe {

std::thread signalFreeThread(std::function<void()> body) {
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const auto restore = qScopeGuard([&previous] { pthread_sigmask(SIG_SETMASK, &previous, nullptr); });
    // A new thread inherits the mask of the thread that starts it.
    return std::thread(std::move(body));
}

} // namespace slipforge::docframe
