// Must not compile: the engine reads rows through its own RowSource and knows
// nothing of the job layer's tables.
#include "job/DetailTable.h"
