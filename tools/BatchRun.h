#pragma once

#include "CallFiles.h"
#include "JobList.h"
#include "OutputPlan.h"
#include "RenderJob.h"
#include "RenderOptions.h"
#include "RunReport.h"
#include "WorkerPool.h"

#include <string>
#include <vector>

namespace slipforge::tools {

// The jobs of this call: those of --list or of the command line, only the
// shard's, each with its position among all of them. Every job, whatever its
// shard, and the list go into `inputs`, which no output may replace. Throws
// UsageError.
std::vector<ListedJob> selectJobs(const RenderOptions& options, CallFiles& inputs);

// The options that render exactly `jobs`. A list or a shard names a folder
// with -o whatever the number of jobs it selects, so that every shard of a
// run writes into the same folder.
RenderOptions optionsForJobs(const RenderOptions& options, const std::vector<ListedJob>& jobs);

// In a rendering process: renders the job and records how its output was
// made (DoneManifest.h), or with `skipDone` skips it when the output in place
// is the one this call would write, and returns the report line of what is in
// place: status, outputs with their sizes and SHA-256, pages, and for a job
// rendered again under `skipDone` why.
std::string renderAndDescribe(const JobOutput& job, const RenderSettings& settings, bool skipDone);

// In the calling process: the report record of a job that ended.
JobRecord endedRecord(const ListedJob& job, const JobResult& result);

// slipforge-render --merge-reports: reconciles the reports with the list,
// prints each problem to standard error and the totals (with --status each
// shard's progress) to standard output, then, when the run is incomplete, the
// shards to run again; writes the merged report to -o when given, unless
// --status. Returns the exit status: 0 when every listed job is done, 3 when
// every one is done or given up, 1 otherwise. Throws UsageError.
int mergeCommand(const RenderOptions& options);

} // namespace slipforge::tools
