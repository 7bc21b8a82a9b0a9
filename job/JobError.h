#pragma once

#include "failure/Failure.h"

namespace slipforge::job {

// A job run's failures that come from the job and its settings: a job file,
// record or value the documents cannot use, the run's arguments and settings
// folder. The engine's own failures (pictures, output, printing) are
// docframe::EngineError. The message is UTF-8 and is shown to the operator as
// it stands, so it must say what went wrong in the job's own terms. It may
// quote job bytes, NUL included: message() keeps them all, what() ends at the
// first NUL.
class JobError : public Failure {
public:
    using Failure::Failure;
};

} // namespace slipforge::job
