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
};

// Renders jobs by their index within one process.
class JobRenderer {
public:
    virtual ~JobRenderer() = default;
    virtual void render(int index) = 0;   // throws on failure
};

// Called once in every process that renders, before its first job: the place
// to create the Qt application of that process.
using RendererFactory = std::function<std::unique_ptr<JobRenderer>()>;
using ProgressCallback = std::function<void(int finished, int failed)>;

// Renders jobs 0 .. count-1. With more than one process, forks the workers
// before any Qt object exists (Qt's font and painting code is kept to one
// thread per process); each worker takes the next unrendered job until none
// is left. A job whose worker dies is reported as failed; the others go on.
std::vector<JobResult> runJobs(int count, int processes, const RendererFactory& factory,
                               const ProgressCallback& progress);

} // namespace slipforge::tools
