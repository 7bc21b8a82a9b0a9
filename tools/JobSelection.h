#pragma once

#include "CallFiles.h"
#include "JobList.h"
#include "RenderOptions.h"
#include "WrittenFiles.h"

#include <memory>
#include <vector>

namespace slipforge::tools {

// The jobs of one call: those of --list or of the command line, only the
// shard's, each with its position among all of them.
struct SelectedJobs {
    std::vector<ListedJob> jobs;
    ListDigest list;                        // of the list, or of the command line's jobs
    std::unique_ptr<JobListFile> listFile;  // null when the jobs are on the command line
};

// Reads the list once. The shard's jobs and the list go into `inputs`, which
// no output may replace. Throws UsageError.
SelectedJobs selectJobs(const RenderOptions& options, CallFiles& inputs);

// The options that render exactly `jobs`. A list or a shard names a folder
// with -o whatever the number of jobs it selects, so that every shard of a
// run writes into the same folder.
RenderOptions optionsForJobs(const RenderOptions& options, const std::vector<ListedJob>& jobs);

// The jobs of the list's other shards, read again, against what this call
// writes: none may be written to the output of one of this call's jobs, and
// none may be a file this call writes. Each shard refuses such a job before
// it renders anything, naming both jobs, so that two jobs never shadow each
// other whatever shards they fall in. Throws UsageError.
void refuseClashesWithOtherShards(SelectedJobs& selected, const RenderOptions& options, const WrittenFiles& written);

} // namespace slipforge::tools
