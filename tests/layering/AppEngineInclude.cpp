// Must not compile: slipforge hands its report to printing/ and never draws
// or writes pages itself.
#include "docframe/Output.h"
