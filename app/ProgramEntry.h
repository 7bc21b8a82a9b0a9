#pragma once

namespace slipforge::app {

// The program entry of slipforge: takes the job's command line, runs the one
// job from the hidden main form's timer and returns the exit status (0 after
// a job, whether or not it selected a document; 1 after a failed job). Also
// answers "--help" and "--version", and "--check" with the set-up check.
int runProgram(int argc, char** argv);

} // namespace slipforge::app
