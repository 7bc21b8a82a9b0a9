#pragma once

#include "failure/Failure.h"

namespace slipforge::docframe {

// The engine's failures: pictures that cannot be read, output that cannot be
// written, and printing. The message is UTF-8 and is shown to the operator as
// it stands, so it must say what went wrong and what to do. It may quote
// bytes, NUL included: message() keeps them all, what() ends at the first NUL.
class EngineError : public Failure {
public:
    using Failure::Failure;
};

} // namespace slipforge::docframe
