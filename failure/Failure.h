#pragma once

#include <stdexcept>
#include <string>

namespace slipforge {

// A failure the operator is told about as it stands: the job's own
// (job::JobError) or the engine's (docframe::EngineError). A program that
// only reports failures catches this one base. The message is UTF-8 and must
// say what went wrong and what to do. It may quote bytes, NUL included:
// message() keeps them all, what() ends at the first NUL.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message) : std::runtime_error(message), message_(message) {}
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

} // namespace slipforge
