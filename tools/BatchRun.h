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

// In a rendering process: renders the job and records how its output was
// made (DoneManifest.h), or with `skipDone` skips it when the output in place
// is the one this call would write, and returns the report line of what is in
// place: status, outputs with their sizes and SHA-256, pages, and for a job
// rendered again under `skipDone` why.
std::string renderAndDescribe(const JobOutput& job, const RenderSettings& settings, bool skipDone);

// What a dry run says of a job, one line each: "render JOB -> OUTPUT" with
// why it is rendered again when something is in place, "skip JOB (OUTPUT is
// done)", "give up JOB (why)".
enum class PlannedAction { Render, Skip, GiveUp };
QString plannedLine(PlannedAction action, const JobOutput& job, const QString& why = {});

// In a rendering process of a dry run with --skip-done: reads the job and the
// record of its output and returns its plannedLine(). Throws as rendering does
// for a job file that cannot be read.
std::string dryRunLine(const JobOutput& job, const RenderSettings& settings);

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
