#pragma once

#include <cstdio>
#include <cstdlib>

namespace slipforge::fuzz {

// A broken promise of the code under test stops the fuzzer as a crash does, so
// that libFuzzer keeps the input that broke it.
inline void require(bool condition, const char* promise) {
    if (condition) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

} // namespace slipforge::fuzz
