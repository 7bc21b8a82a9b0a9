// Must compile: the engine's own public headers.
#include "docframe/Fill.h"
#include "docframe/Report.h"
