#pragma once

#include <signal.h>

namespace slipforge::jobrun {

// Holds back the interruption signals (ProcessSignals.h) for its lifetime in
// this thread, so that what it spans happens whole or not at all for an
// interrupted run: a temporary created and registered, a set of files renamed
// into place. A signal that comes meanwhile is delivered when the last one
// ends; they nest.
class InterruptionsHeld {
public:
    InterruptionsHeld();
    ~InterruptionsHeld();
    InterruptionsHeld(const InterruptionsHeld&) = delete;
    InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

private:
    sigset_t previous_;
};

} // namespace slipforge::jobrun
