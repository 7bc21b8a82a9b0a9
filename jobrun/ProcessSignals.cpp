/*
 * Builds one set from the signal list and uses it as the handler's mask too.
 */
#include "ProcessSignals.h"

namespace slipforge::jobrun {

sigset_t interruptionSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : InterruptionSignals) sigaddset(&set, signal);
    return set;
}

void handleInterruptionSignals(void (*handler)(int)) {
    // The empty braces zero sa_flags, which leaves SA_RESTART unset.
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = interruptionSignalSet();
    for (const int signal : InterruptionSignals) ::sigaction(signal, &action, nullptr);
}

} // namespace slipforge::jobrun
