// slipforge JOB DELIMARG QUOTEARG: prints or previews the one document the job
// file asks for, then deletes the job file. Shows no window of its own.

#include "ProgramEntry.h"

int main(int argc, char** argv) { return slipforge::app::runProgram(argc, argv); }
