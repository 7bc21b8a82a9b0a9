#pragma once

#include <stdexcept>
#include <string>

namespace slipforge::docframe {

// The engine's failures: pictures that cannot be read, output that cannot be
// written, and printing. The message is UTF-8 and is shown to the operator as
// it stands, so it must say what went wrong and what to do. It may quote
// bytes, NUL included: message() keeps them all, what() ends at the first NUL.
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const std::string& message) : std::runtime_error(message), message_(message) {}
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

} // namespace slipforge::docframe
