#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace slipforge::tools {

struct JobResult {
    bool finished = false;
    bool rendered = false;
    std::string message;   // why it was not rendered
    double seconds = 0;    // spent on the job in its worker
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

// Renders jobs 0 .. count-1. With more than one process, forks the workers
// before any Qt object exists (Qt's font and painting code is kept to one
// thread per process); each worker takes the next unrendered job until none
// is left. A job whose worker dies is reported as failed; the others go on.
std::vector<JobResult> runJobs(int count, int processes, const RendererFactory& factory,
                               const ProgressCallback& progress);

} // namespace slipforge::tools
