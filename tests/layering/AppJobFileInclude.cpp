// Must not compile: slipforge reads its job file through the job run.
#include "job/JobFile.h"
