#pragma once

#include <sys/types.h>

namespace slipforge::tools {

// What an interrupted slipforge-render does: on an interruption signal
// (jobrun/ProcessSignals.h) a process removes the output files it has under
// temporary names, ends the worker processes it started and exits with 128 +
// the signal's number.
void handleInterruptions();

// The worker processes the main process ends when it is interrupted.
void addWorkerProcess(pid_t pid);
void removeWorkerProcess(pid_t pid);
void forgetWorkerProcesses();

// Called in a new worker process: it gets SIGTERM when the process that
// started it dies, however that one ends (SIGKILL included). Returns false when
// the parent is already gone, so the worker must not start any job.
bool bindToParent(pid_t parent);

} // namespace slipforge::tools
