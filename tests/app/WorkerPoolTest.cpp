// The worker processes of slipforge-render: every job is rendered exactly
// once whatever the number of processes, failures carry their message, each
// job's account reaches the caller as it ends, and a worker that dies during
// a job is replaced: the job is tried once more, and fails only when its
// second worker dies too.

#include "tools/WorkerPool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace slipforge::tools {
namespace {

constexpr int Count = 40;

// Files the processes of one pool share, in a folder of their own. `marks`:
// byte i counts the renderings of job i, byte Count + i the tries of the
// dying job; `starts`: one byte appended by every worker that starts; the
// file `lock` is locked by a worker about to die, as an output's temporary
// file is while it is written.
struct SharedFiles {
    SharedFiles() {
        char name[] = "/tmp/slipforge-pool-XXXXXX";
        if (!::mkdtemp(name)) throw std::runtime_error("cannot create a folder");
        folder = name;
        lockPath = folder + "/lock";
        marks = ::open((folder + "/marks").c_str(), O_RDWR | O_CREAT, 0600);
        starts = ::open((folder + "/starts").c_str(), O_RDWR | O_CREAT | O_APPEND, 0600);
        ::close(::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600));
    }
    ~SharedFiles() {
        ::close(marks);
        ::close(starts);
        for (const char* name : {"/marks", "/starts", "/lock"}) ::unlink((folder + name).c_str());
        ::rmdir(folder.c_str());
    }
    int byteAt(int offset) const {
        char value = 0;
        return ::pread(marks, &value, 1, offset) == 1 ? value : 0;
    }
    void increment(int offset) const {
        const char value = char(byteAt(offset) + 1);
        if (::pwrite(marks, &value, 1, offset) != 1) throw std::runtime_error("cannot mark");
    }
    int workersStarted() const {
        struct stat status {};
        return ::fstat(starts, &status) == 0 ? int(status.st_size) : -1;
    }
    // Whether this process can lock `lock` now, through a file description of its own.
    bool lockIsFree() const {
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
        const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) ::close(fd);
        return free;
    }

    std::string folder;
    std::string lockPath;
    int marks = -1;
    int starts = -1;
};

// Fails the jobs whose index is a multiple of three. The job `dying` kills
// its process on its first `deaths` tries, holding a lock.
class FakeRenderer : public JobRenderer {
public:
    FakeRenderer(const SharedFiles& files, int dying, int deaths) : files_(files), dying_(dying), deaths_(deaths) {
        if (::write(files_.starts, "w", 1) != 1) throw std::runtime_error("cannot count the worker");
    }
    std::string render(int index) override {
        // Jobs take a little time, as real ones do, so that every worker gets some.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (index == dying_) {
            const int tries = files_.byteAt(Count + index);
            files_.increment(Count + index);
            if (tries < deaths_) {
                const int lock = ::open(files_.lockPath.c_str(), O_RDWR);
                if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) throw std::runtime_error("cannot lock");
                ::raise(SIGKILL);
            }
        }
        files_.increment(index);
        if (index % 3 == 0) throw std::runtime_error("job " + std::to_string(index) + " failed\non two lines");
        return "made " + std::to_string(index) + "\non two lines";
    }

private:
    const SharedFiles& files_;
    int dying_;
    int deaths_;
};

struct PoolCase {
    int processes;
    int dying;   // -1: none
    int deaths;  // of the dying job's workers: 1 (it is rendered on its second try) or 2
    int workers; // started in all: a worker that dies during a job is replaced while jobs are left
};

std::string caseName(const PoolCase& c) {
    return std::to_string(c.processes) + "Processes" +
           (c.dying < 0     ? ""
            : c.deaths == 1 ? "OneDyingOnce"
                            : "OneDyingTwice");
}

std::ostream& operator<<(std::ostream& out, const PoolCase& c) { return out << caseName(c); }

class WorkerPool : public ::testing::TestWithParam<PoolCase> {};

TEST_P(WorkerPool, RendersEveryJobOnceAndReportsEachFailure) {
    const PoolCase c = GetParam();
    const SharedFiles files;
    int lastFinished = 0;
    std::vector<std::string> accounts(Count);
    std::vector<int> ended(Count, 0);
    std::vector<int> abandoned;

    const std::vector<JobResult> results = runJobs(
        Count, c.processes, [&] { return std::make_unique<FakeRenderer>(files, c.dying, c.deaths); },
        [&](int index, const JobResult& result, int finished, int) {
            lastFinished = finished;
            accounts[index] = result.account;
            ++ended[index];
        },
        [&](int index) {
            abandoned.push_back(index);
            // What the dead worker was writing can be told from what a live one writes.
            EXPECT_TRUE(files.lockIsFree()) << "the dead worker still holds its lock";
        });

    ASSERT_EQ(results.size(), std::size_t(Count));
    EXPECT_EQ(lastFinished, Count);
    const bool givenUp = c.dying >= 0 && c.deaths == 2;
    EXPECT_EQ(abandoned, std::vector<int>(c.dying < 0 ? 0 : std::size_t(c.deaths), c.dying));
    EXPECT_EQ(files.workersStarted(), c.workers);
    for (int i = 0; i < Count; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(results[i].finished);
        EXPECT_EQ(ended[i], 1) << "the caller hears of every job once";
        EXPECT_TRUE(results[i].account.empty()) << "accounts are not kept";
        EXPECT_GE(results[i].seconds, 0);
        if (i == c.dying) {
            EXPECT_EQ(files.byteAt(Count + i), 2) << "tried twice";
        }
        if (i == c.dying && givenUp) {
            EXPECT_FALSE(results[i].rendered);
            EXPECT_EQ(results[i].message,
                      "the rendering process died twice on this job (killed by signal 9, SIGKILL); the system's "
                      "out-of-memory killer ends processes so: give the call more memory or fewer --jobs");
            EXPECT_EQ(files.byteAt(i), 0) << "never rendered";
            continue;
        }
        EXPECT_EQ(files.byteAt(i), 1) << "rendered once";
        EXPECT_EQ(results[i].rendered, i % 3 != 0);
        if (i % 3 == 0) {
            EXPECT_EQ(results[i].message, "job " + std::to_string(i) + " failed on two lines");
            EXPECT_EQ(accounts[i], "");
        } else {
            EXPECT_EQ(accounts[i], "made " + std::to_string(i) + " on two lines");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WorkerPool, WorkerPool,
                         ::testing::Values(PoolCase{1, -1, 0, 1}, PoolCase{2, -1, 0, 2}, PoolCase{3, -1, 0, 3},
                                           PoolCase{2, 7, 1, 3}, PoolCase{3, 0, 1, 4}, PoolCase{2, 7, 2, 4},
                                           // The last job's second death leaves nothing for a new worker.
                                           PoolCase{3, 39, 2, 4}),
                         [](const auto& info) { return caseName(info.param); });

} // namespace
} // namespace slipforge::tools
