#pragma once

#include <stdexcept>
#include <string>

namespace slipforge::job {

// A job run's failures that come from the job and its settings: a job file,
// record or value the documents cannot use, the run's arguments and settings
// folder. The engine's own failures (pictures, output, printing) are
// docframe::EngineError. The message is UTF-8 and is shown to the operator as
// it stands, so it must say what went wrong in the job's own terms. It may
// quote job bytes, NUL included: message() keeps them all, what() ends at the
// first NUL.
class JobError : public std::runtime_error {
public:
    explicit JobError(const std::string& message) : std::runtime_error(message), message_(message) {}
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

} // namespace slipforge::job
