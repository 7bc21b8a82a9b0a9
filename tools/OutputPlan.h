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
// there is one job, unless it is an existing folder or ends with "/"; with
// several jobs it names a folder, created when missing, with one output per
// job named after the job file's name without its extension. Throws
// UsageError when two jobs would write the same output, an output would
// replace one of the call's `inputs` or is no place for a file (see
// refuseUnwritableTarget), or the folder cannot be created.
std::vector<JobOutput> planOutputs(const RenderOptions& options, const CallFiles& inputs);

// Refuses (UsageError) a --report that would replace one of the call's
// inputs or outputs, or is no place for a file.
void refuseUnsafeReport(const QString& report, const CallFiles& inputs, const std::vector<JobOutput>& outputs,
                        OutputFormat format);

} // namespace slipforge::tools
