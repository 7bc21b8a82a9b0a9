/*
 * Keeps the workers' process ids in a fixed table of atomics, which the signal handler can walk
 * without a lock or an allocation. 0 marks a free slot; adding and removing swap a slot
 * atomically.
 */
#include "Interruption.h"

#include "jobrun/ProcessSignals.h"
#include "jobrun/ProcessTemporaryFiles.h"

#include <array>
#include <atomic>
#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace slipforge::tools {

namespace {

// As many as --jobs allows; plain atomics, read by the signal handler.
std::array<std::atomic<pid_t>, 256> workers{};

// SIGTERM, number 15, gives exit status 143. _exit() skips exit handlers and static destructors,
// which must not run inside a signal handler.
void onInterruption(int signal) {
    jobrun::removeTemporariesNow();
    for (std::atomic<pid_t>& worker : workers) {
        const pid_t pid = worker.load();
        if (pid > 0) ::kill(pid, SIGTERM);
    }
    ::_exit(128 + signal);
}

} // namespace

void handleInterruptions() { jobrun::handleInterruptionSignals(onInterruption); }

void addWorkerProcess(pid_t pid) {
    for (std::atomic<pid_t>& worker : workers) {
        pid_t free = 0;
        if (worker.compare_exchange_strong(free, pid)) return;
    }
}

void removeWorkerProcess(pid_t pid) {
    for (std::atomic<pid_t>& worker : workers) {
        pid_t known = pid;
        if (worker.compare_exchange_strong(known, 0)) return;
    }
}

void forgetWorkerProcesses() {
    for (std::atomic<pid_t>& worker : workers) worker.store(0);
}

bool bindToParent(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that died before prctl() took effect sends no signal; the changed parent id shows
    // it.
    return ::getppid() == parent;
}

} // namespace slipforge::tools
