// The interruption signals: one handler answers each of them, and a held
// scope delays them until its end, nested scopes until the outermost one.

#include "InterruptionSignals.h"
#include "jobrun/ProcessInterruptionsHeld.h"

#include <csignal>
#include <cstring>
#include <optional>
#include <string>

namespace {

using namespace slipforge;

class InterruptionSignal : public slipforge::testing::InterruptionSignalsNoted,
                           public ::testing::WithParamInterface<int> {};

TEST_P(InterruptionSignal, ReachesTheHandlerAtOnceWhenNotHeld) {
    std::raise(GetParam());
    EXPECT_EQ(noted, GetParam());
}

TEST_P(InterruptionSignal, WaitsForTheOutermostHeldScopeToEnd) {
    const int signal = GetParam();
    std::optional<jobrun::InterruptionsHeld> outer;
    outer.emplace();
    {
        const jobrun::InterruptionsHeld inner;
        std::raise(signal);
        EXPECT_EQ(noted, 0);
    }
    EXPECT_EQ(noted, 0);
    EXPECT_TRUE(isPending(signal));
    outer.reset();
    EXPECT_EQ(noted, signal);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptionSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string("SIG") + ::sigabbrev_np(info.param); });

} // namespace
