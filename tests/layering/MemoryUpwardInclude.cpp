// Must not compile: fresh memory sits below the job layer and the engine.
#include "job/JobError.h"
