#pragma once

// A test's own handler for the interruption signals: it notes the signal and
// nothing else, and the default actions come back when the test ends.

#include "jobrun/ProcessSignals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace slipforge::testing {

class InterruptionSignalsNoted : public ::testing::Test {
protected:
    static inline volatile std::sig_atomic_t noted = 0;

    void SetUp() override {
        noted = 0;
        jobrun::handleInterruptionSignals([](int signal) { noted = signal; });
    }
    void TearDown() override {
        for (const int signal : jobrun::InterruptionSignals) std::signal(signal, SIG_DFL);
    }

    static bool isPending(int signal) {
        sigset_t pending;
        sigpending(&pending);
        return sigismember(&pending, signal) == 1;
    }
};

} // namespace slipforge::testing
