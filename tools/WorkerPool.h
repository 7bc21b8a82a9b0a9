#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace slipforge::tools {

struct JobResult {
    bool finished = false;
    bool rendered = false;
    std::string message; // why it was not rendered
    double seconds = 0;  // spent on the job in its worker
    // What render() returned, one line; handed to the progress callback and
    // not kept in the results, so that a long run's results stay small.
    std::string account;
};

// Renders jobs by their index within one process.
class JobRenderer {
public:
    virtual ~JobRenderer() = default;
    // Returns a one-line account of what it made; throws on failure.
    virtual std::string render(int index) = 0;
};

// Called once in every process that renders, before its first job: the place
// to create the Qt application of that process.
using RendererFactory = std::function<std::unique_ptr<JobRenderer>()>;
// Called in the calling process as each job ends, in the order they end.
using ProgressCallback = std::function<void(int index, const JobResult& result, int finished, int failed)>;
// Called in the calling process when the worker of a job died during it, once
// that process is gone (so nothing it locked is locked any more) and before
// the job is tried again or failed: the place to remove what it left.
using AbandonedCallback = std::function<void(int index)>;

// Renders jobs 0 .. count-1. With more than one process, forks the workers
// before any Qt object exists (Qt's font and painting code is kept to one
// thread per process); each worker takes the next unrendered job until none
// is left. The calling process itself never creates the Qt application, so
// it can fork again at any time: a worker that dies during a job (a signal,
// the out-of-memory killer) is replaced by a fresh one, which tries that job
// once more before taking others; a job whose worker dies twice fails, and
// the others go on. A worker that dies outside a job (its Qt application
// cannot start) is not replaced: its successor would die the same way.
std::vector<JobResult> runJobs(int count, int processes, const RendererFactory& factory,
                               const ProgressCallback& progress, const AbandonedCallback& abandoned = {});

} // namespace slipforge::tools
