// Must not compile: slipforge-render writes its outputs through the job run.
#include "docframe/Output.h"
