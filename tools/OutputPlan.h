#pragma once

#include "CallFiles.h"
#include "RenderOptions.h"

#include <QString>

#include <vector>

namespace slipforge::tools {

// Where one job's output goes: the file for PDF and JSON, the stem of the
// page files "<stem>-<n>.png" for PNG.
struct JobOutput {
    QString jobFile;
    QString output;
};

// Decides every job's output before any is rendered. -o names the file when
// there is one job, unless it is an existing folder or ends with "/", or
// --root or --hash-folders is given; otherwise it names a folder, created
// with the folders below it that outputs need (not on a dry run), with one
// output per job named by OutputNaming. Throws UsageError when two jobs
// would write the same output, an output would replace one of the call's
// `inputs` or is no place for a file (see refuseUnwritableTarget), or a
// folder cannot be created. Linear in the number of jobs but for a sort.
std::vector<JobOutput> planOutputs(const RenderOptions& options, const CallFiles& inputs);

// "the jobs A and B would both be written to OUT; ..." with what to do.
QString sharedOutputMessage(const QString& firstJob, const QString& secondJob, const QString& output);

// Refuses (UsageError) a --report that would replace one of the call's
// inputs or outputs, or is no place for a file.
void refuseUnsafeReport(const QString& report, const CallFiles& inputs, const std::vector<JobOutput>& outputs,
                        OutputFormat format);

} // namespace slipforge::tools
