// Must not compile: the engine calls its output hooks and never the process
// layer that installs them.
#include "jobrun/ProcessTemporaryFiles.h"
