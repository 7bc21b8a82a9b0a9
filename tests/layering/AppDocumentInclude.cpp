// Must not compile: the dispatch table chooses the document, inside the job run.
#include "documents/SlipDocument.h"
