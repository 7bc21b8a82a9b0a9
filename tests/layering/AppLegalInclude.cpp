// Must compile: what slipforge's job control uses, the job run and printing.
#include "jobrun/JobRun.h"
#include "printing/ReportOutput.h"
