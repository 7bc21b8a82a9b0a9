// Must not compile: the dispatch table is the job run's own; slipforge-render
// asks the job run for the document and its pictures.
#include "jobrun/DispatchTable.h"
