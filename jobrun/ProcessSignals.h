#pragma once

#include <array>

#include <signal.h>

namespace slipforge::jobrun {

// The signals that interrupt a run: a host or scheduler stopping it
// (SIGTERM), Ctrl+C (SIGINT), its terminal closing (SIGHUP). Each program
// decides what an interruption does; these are the signals it answers.
inline constexpr std::array<int, 3> InterruptionSignals{SIGTERM, SIGINT, SIGHUP};

// InterruptionSignals as a signal set.
sigset_t interruptionSignalSet();

// Makes `handler` the action for every interruption signal, with the others
// held back while it runs. Without SA_RESTART: a blocking call the signal
// breaks into returns early, so a wait can look whether to stop.
void handleInterruptionSignals(void (*handler)(int));

} // namespace slipforge::jobrun
