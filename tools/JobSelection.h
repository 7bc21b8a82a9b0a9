#pragma once

#include "CallFiles.h"
#include "JobList.h"
#include "RenderOptions.h"

#include <memory>
#include <vector>

namespace slipforge::tools {

// The jobs of one call: those of --list or of the command line, only the
// shard's, each with its position among all of them.
struct SelectedJobs {
    std::vector<ListedJob> jobs;
    ListDigest list;                       // of the list; of command-line jobs only their number
    std::unique_ptr<JobListFile> listFile; // null when the jobs are on the command line
    QStringList commandLine;               // the command line's jobs, every shard's
};

// Reads the list once. The shard's jobs and the list go into `inputs`, which
// no output may replace; no job of another shard may be the --report. Throws
// UsageError.
SelectedJobs selectJobs(const RenderOptions& options, CallFiles& inputs);

// The jobs of the --shard-list; `options` take its shard. Throws UsageError.
SelectedJobs selectShardList(RenderOptions& options, CallFiles& inputs);

// The options that render exactly `jobs`. A list or a shard names a folder
// with -o whatever the number of jobs it selects, so that every shard of a
// run writes into the same folder.
RenderOptions optionsForJobs(const RenderOptions& options, const std::vector<ListedJob>& jobs);

// The whole list, read again, for clashes between jobs of different shards:
// two jobs that would write the same output, or a job that is the output of
// another. Every shard refuses such a list before it renders anything,
// naming both jobs, so that two jobs never shadow each other whatever shards
// they fall in. A shard's own jobs are checked by planOutputs(); this is for
// runs of several shards, and needed once a run: calls that match the run's
// manifest, which names the list by its SHA-256, skip it. Memory: 32 bytes a
// job of the list; the list is read once more only to name the jobs of a
// clash. Throws UsageError.
void refuseClashesInList(SelectedJobs& selected, const RenderOptions& options);

} // namespace slipforge::tools
