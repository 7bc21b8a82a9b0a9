// Must compile: the job run and its file outputs.
#include "jobrun/FileOutputs.h"
#include "jobrun/InputFiles.h"
#include "jobrun/JobRun.h"
