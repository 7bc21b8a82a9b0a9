/*
 * Blocks the interruption signals and later restores the thread's saved mask, so the end of an
 * inner hold leaves an outer block standing.
 */
#include "ProcessInterruptionsHeld.h"

#include "ProcessSignals.h"

#include <pthread.h>

namespace slipforge::jobrun {

InterruptionsHeld::InterruptionsHeld() {
    const sigset_t interruptions = interruptionSignalSet();
    pthread_sigmask(SIG_BLOCK, &interruptions, &previous_);
}

InterruptionsHeld::~InterruptionsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

} // namespace slipforge::jobrun
