// Must not compile: the engine does not know the documents built on it.
#include "documents/SlipDocument.h"
