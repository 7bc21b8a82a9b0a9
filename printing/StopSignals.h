#pragma once

#include "failure/Failure.h"

namespace slipforge::printing {

// The interruption signals (jobrun/ProcessSignals.h) end a run without losing its job: the handlers
// only note the signal, and the run stops at its next checkpoint (between
// pages, or while it waits for the print service), cancels its print job,
// keeps the job file and ends with status 128 + signal. Outside printing the
// event loops are told to quit, so an open preview closes too.
class StopSignals {
public:
    // Installs the handlers; call once, after the application object exists.
    static void install();
    // The first signal received, 0 while none was.
    static int pending();
    // Throws Stopped when a signal was received.
    static void checkpoint();
    // The run's outcome is settled (the scheduler holds its whole print job):
    // signals from now on, and one received while the scheduler was
    // answering, no longer stop it or end the event loop.
    static void settle();
};

class Stopped : public Failure {
public:
    explicit Stopped(int signalNumber);
    int signalNumber() const { return signal_; }
    int exitStatus() const { return 128 + signal_; }

private:
    int signal_;
};

} // namespace slipforge::printing
