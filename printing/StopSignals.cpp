#include "StopSignals.h"

#include "jobrun/ProcessSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace slipforge::printing {

namespace {

volatile std::sig_atomic_t receivedSignal = 0;
bool settled = false; // read and written on the main thread only
int wakePipe[2] = {-1, -1};

void noteSignal(int signalNumber) {
    if (receivedSignal == 0) receivedSignal = signalNumber;
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
}

} // namespace

void StopSignals::install() {
    if (wakePipe[0] >= 0) return;
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // Wakes the event loop, which may be idle in an open preview.
    auto* notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {}
        if (!settled) QCoreApplication::exit(128 + receivedSignal);
    });
    // A wait on the print service returns early and checks.
    jobrun::handleInterruptionSignals(noteSignal);
}

int StopSignals::pending() { return settled ? 0 : receivedSignal; }

void StopSignals::checkpoint() {
    if (const int signalNumber = pending()) throw Stopped(signalNumber);
}

void StopSignals::settle() { settled = true; }

Stopped::Stopped(int signalNumber)
    : Failure(std::string("Stopped by signal ") + std::to_string(signalNumber) + " (" + ::strsignal(signalNumber) +
              "); the job file is kept"),
      signal_(signalNumber) {}

} // namespace slipforge::printing
