// Must not compile: the failure base sits below the job layer and the engine.
#include "job/JobError.h"
