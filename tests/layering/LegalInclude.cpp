// Must compile: the engine's own public header and one of the job layer below.
#include "docframe/Report.h"
#include "job/JobError.h"
