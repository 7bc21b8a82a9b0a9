// The worker processes of slipforge-render: every job is rendered exactly
// once whatever the number of processes, failures carry their message, each
// job's account reaches the caller as it ends, and a worker that dies fails
// only the job it was on.

#include "tools/WorkerPool.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace slipforge::tools {
namespace {

// Fails the jobs whose index is a multiple of three; kills its own process on
// `deadly`. Rendered jobs are marked by a byte in a shared file, so that a
// job rendered twice, by two processes, would show.
class FakeRenderer : public JobRenderer {
public:
    FakeRenderer(int marks, int deadly) : marks_(marks), deadly_(deadly) {}
    std::string render(int index) override {
        if (index == deadly_) ::raise(SIGKILL);
        char mark = 0;
        if (::pread(marks_, &mark, 1, index) == 1) ++mark;
        else mark = 1;
        if (::pwrite(marks_, &mark, 1, index) != 1) throw std::runtime_error("cannot mark");
        if (index % 3 == 0) throw std::runtime_error("job " + std::to_string(index) + " failed\non two lines");
        return "made " + std::to_string(index) + "\non two lines";
    }

private:
    int marks_;
    int deadly_;
};

struct PoolCase {
    int processes;
    int deadly;   // -1: none
};

std::ostream& operator<<(std::ostream& out, const PoolCase& c) {
    return out << c.processes << " processes" << (c.deadly >= 0 ? ", one dying" : "");
}

class WorkerPool : public ::testing::TestWithParam<PoolCase> {};

TEST_P(WorkerPool, RendersEveryJobOnceAndReportsEachFailure) {
    constexpr int Count = 40;
    char name[] = "/tmp/slipforge-pool-XXXXXX";
    const int marks = ::mkstemp(name);
    ASSERT_GE(marks, 0);
    ::unlink(name);
    const int deadly = GetParam().deadly;
    int lastFinished = 0;
    std::vector<std::string> accounts(Count);
    std::vector<int> ended(Count, 0);

    const std::vector<JobResult> results = runJobs(
        Count, GetParam().processes, [&] { return std::make_unique<FakeRenderer>(marks, deadly); },
        [&](int index, const JobResult& result, int finished, int) {
            lastFinished = finished;
            accounts[index] = result.account;
            ++ended[index];
        });

    ASSERT_EQ(results.size(), std::size_t(Count));
    EXPECT_EQ(lastFinished, Count);
    for (int i = 0; i < Count; ++i) {
        SCOPED_TRACE(i);
        char mark = 0;
        const bool marked = ::pread(marks, &mark, 1, i) == 1 && mark != 0;
        ASSERT_TRUE(results[i].finished);
        EXPECT_EQ(ended[i], 1) << "the caller hears of every job once";
        EXPECT_TRUE(results[i].account.empty()) << "accounts are not kept";
        EXPECT_GE(results[i].seconds, 0);
        if (i == deadly) {
            EXPECT_FALSE(results[i].rendered);
            EXPECT_EQ(results[i].message, "the rendering process stopped (killed by signal 9)");
            EXPECT_FALSE(marked);
            continue;
        }
        EXPECT_EQ(mark, 1) << "rendered once";
        EXPECT_EQ(results[i].rendered, i % 3 != 0);
        if (i % 3 == 0) {
            EXPECT_EQ(results[i].message, "job " + std::to_string(i) + " failed on two lines");
            EXPECT_EQ(accounts[i], "");
        } else {
            EXPECT_EQ(accounts[i], "made " + std::to_string(i) + " on two lines");
        }
    }
    ::close(marks);
}

INSTANTIATE_TEST_SUITE_P(WorkerPool, WorkerPool,
                         ::testing::Values(PoolCase{1, -1}, PoolCase{2, -1}, PoolCase{3, -1}, PoolCase{2, 7},
                                           PoolCase{3, 0}),
                         [](const auto& info) {
                             return std::to_string(info.param.processes) + "Processes" +
                                    (info.param.deadly >= 0 ? "OneDying" : "");
                         });

} // namespace
} // namespace slipforge::tools
