// Must not compile: slipforge-render reads job files through the job run.
#include "job/JobFile.h"
