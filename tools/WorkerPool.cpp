/*
 * Renders jobs 0 to count - 1 in forked processes, or one after another in the calling process
 * when a single one is asked for or none can be started. Workers draw their indexes from an atomic
 * counter in shared memory, and each reports in text lines on its own pipe. The Pool in the parent
 * polls the pipes, turns the lines into results and calls the callbacks, so these run in the
 * parent alone. A job whose worker dies is tried once more in a new process and fails if that one
 * dies too.
 */
#include "WorkerPool.h"

#include "Interruption.h"
#include "failure/Failure.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <list>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace slipforge::tools {

namespace {

// An atomic that needs a lock could keep it in memory private to each process and would then not
// exclude the others.
static_assert(std::atomic<int>::is_always_lock_free, "the job counter is shared between processes");

// Messages and accounts are reported one line each.
std::string oneLine(std::string text) {
    // A line break inside a message would end the report early, and handleLine would take the rest
    // for a report of its own.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Turns whatever a job throws into a failed result, so the same renderer goes on to the next job.
// The time is measured for failed jobs too.
JobResult attempt(JobRenderer& renderer, int index) {
    const auto start = std::chrono::steady_clock::now();
    JobResult result{true, false, {}, 0, {}};
    try {
        result.account = oneLine(renderer.render(index));
        // Reached only when render returns, so a throw leaves the job marked as not rendered.
        result.rendered = true;
    } catch (const Failure& error) {
        result.message = oneLine(error.message());
    } catch (const std::bad_alloc&) {
        // Must stand before the handler of std::exception, from which bad_alloc derives.
        result.message = "Not enough memory to render this job";
    } catch (const std::exception& error) {
        result.message = oneLine(error.what());
    } catch (...) {
        result.message = "unknown failure";
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

// An exception from the factory reaches the caller; one from a job becomes that job's result.
std::vector<JobResult> runHere(int count, const RendererFactory& factory, const ProgressCallback& progress) {
    std::vector<JobResult> results(count);
    const auto renderer = factory();
    int failed = 0;
    for (int index = 0; index < count; ++index) {
        JobResult result = attempt(*renderer, index);
        if (!result.rendered) ++failed;
        progress(index, result, index + 1, failed);
        // The callback has seen the account by now; dropping it keeps memory from growing with the
        // accounts of a long run.
        result.account.clear();
        results[index] = std::move(result);
    }
    return results;
}

// A worker reports on its pipe, one line each: "S <index>" when it starts a
// job, "D <index> <1 rendered|0 failed> <microseconds> <account|message>"
// when it is done with it (whole numbers: the worker's C locale may differ).
void writeAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return; // the parent is gone; nobody is left to tell
        written += std::size_t(n);
    }
}

// The start is reported before rendering, so that the parent knows which job to blame if the
// process dies. A job 7 rendered in 0.012 seconds ends as "D 7 1 12000 " and its account.
void renderReported(int fd, JobRenderer& renderer, int index) {
    writeAll(fd, "S " + std::to_string(index) + "\n");
    const JobResult result = attempt(renderer, index);
    writeAll(fd, "D " + std::to_string(index) + (result.rendered ? " 1 " : " 0 ") +
                     std::to_string(std::llround(result.seconds * 1e6)) + " " +
                     (result.rendered ? result.account : result.message) + "\n");
}

// `retry`: the job whose worker died, tried first; -1 for none.
void workerMain(int fd, std::atomic<int>& next, int count, int retry, const RendererFactory& factory) {
    // Built after the fork, so each worker has a renderer of its own.
    const auto renderer = factory();
    if (retry >= 0) renderReported(fd, *renderer, retry);
    // fetch_add gives each index to one worker. Each worker also takes one index past the end
    // before it stops: 4 workers finishing 10 jobs leave the counter at 14, so compare it with <
    // and not ==.
    for (int index; (index = next.fetch_add(1)) < count;) renderReported(fd, *renderer, index);
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string pending; // bytes after the last complete line
    int current = -1;    // the job it has started and not finished
};

// Nothing when the system will not give another process; the workers
// already started then share the jobs.
std::optional<Worker> spawn(std::atomic<int>& next, int count, int retry, const RendererFactory& factory) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    // Output still buffered would be copied by the fork and written a second time when the child
    // flushes.
    std::fflush(nullptr);
    // Asked before the fork: if the parent dies early, the child's getppid names another process.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        forgetWorkerProcesses();
        if (!bindToParent(parent)) ::_exit(1);
        int status = 0;
        // Nothing may escape from here, or the child would unwind into its copy of the parent's
        // callers and carry on as a second parent.
        try {
            workerMain(fds[1], next, count, retry, factory);
        } catch (...) {
            status = 1;
        }
        // _exit runs no exit handlers and no destructors of the parent's copied state, but it does
        // not flush either, so that is done by hand.
        std::fflush(nullptr);
        ::_exit(status);
    }
    ::close(fds[1]);
    // The parent's write end is closed by now. The pipe therefore reads as ended once this worker
    // is gone, and workers forked later do not inherit it.
    addWorkerProcess(pid);
    return Worker{pid, fds[0], {}, -1};
}

// Gives "killed by signal 9, SIGKILL" or "exit status 1". A signal without a known abbreviation is
// told by its number alone.
std::string exitDescription(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = ::sigabbrev_np(signal);
        return "killed by signal " + std::to_string(signal) + (name ? std::string(", SIG") + name : std::string());
    }
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

// Why a job failed whose worker died on both its tries. SIGKILL is what the
// kernel's out-of-memory killer sends, and the likeliest sender of it.
std::string diedTwice(int status) {
    std::string message = "the rendering process died twice on this job (" + exitDescription(status) + ")";
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        message += "; the system's out-of-memory killer ends processes so: give the call more memory or fewer --jobs";
    return message;
}

// The parent's side of the run. It keeps references to the counter, the factory and the callbacks,
// which must outlive it.
class Pool {
public:
    Pool(int count, std::atomic<int>& next, const RendererFactory& factory, const ProgressCallback& progress,
         const AbandonedCallback& abandoned)
        : results_(count), deaths_(count, 0), next_(next), factory_(factory), progress_(progress),
          abandoned_(abandoned) {}

    // Whether a worker started.
    bool start(int processes) {
        // Stops at the first process that cannot be had; fewer workers still get through all the
        // jobs, as they share one counter.
        for (int i = 0; i < processes; ++i)
            if (!spawnWorker(-1)) break;
        return !workers_.empty();
    }

    // Reads what the workers report until every worker has closed its pipe,
    // replacing those that die during a job.
    void collect() {
        char buffer[4096];
        while (!workers_.empty()) {
            // Built anew each round, since workers come and go. One started during a round is
            // polled from the next.
            std::vector<pollfd> fds;
            std::vector<std::list<Worker>::iterator> polled;
            for (auto worker = workers_.begin(); worker != workers_.end(); ++worker) {
                fds.push_back({worker->fd, POLLIN, 0});
                polled.push_back(worker);
            }
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                throw std::runtime_error(std::string("cannot wait for the workers: ") + std::strerror(errno));
            }
            for (std::size_t i = 0; i < fds.size(); ++i) {
                // A hang-up or an error counts as well as data; the read below then tells the end.
                if (!fds[i].revents) continue;
                Worker& worker = *polled[i];
                // One read for each ready pipe and round: a second could block, and one talkative
                // worker cannot hold up the rest.
                const ssize_t n = ::read(worker.fd, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR) continue;
                if (n > 0) {
                    worker.pending.append(buffer, std::size_t(n));
                    std::size_t end;
                    // A read may end inside a line. After "D 3 1 12" the bytes wait in pending
                    // until "000 ok" and its line end complete the report.
                    while ((end = worker.pending.find('\n')) != std::string::npos) {
                        handleLine(worker, worker.pending.substr(0, end));
                        worker.pending.erase(0, end + 1);
                    }
                    continue;
                }
                ::close(worker.fd);
                // Copied because erasing destroys the list node the reference points to. The other
                // iterators in polled stay valid, as std::list moves no nodes.
                const Worker ended = worker;
                workers_.erase(polled[i]);
                workerEnded(ended);
            }
        }
    }

    // Moves the results out, so call it once. A job can lack a result when the workers ended
    // before it was drawn, or when one died after drawing it and before reporting the start.
    // progress is not called for these.
    std::vector<JobResult> results() {
        for (JobResult& result : results_)
            if (!result.finished) result = {true, false, "not rendered: every rendering process stopped early", 0, {}};
        return std::move(results_);
    }

private:
    bool spawnWorker(int retry) {
        std::optional<Worker> worker = spawn(next_, int(results_.size()), retry, factory_);
        if (!worker) return false;
        workers_.push_back(std::move(*worker));
        // Set without waiting for the start line, so a worker that dies while building its
        // renderer still counts as a death on this job.
        if (retry >= 0) workers_.back().current = retry;
        return true;
    }

    void handleLine(Worker& worker, const std::string& line) {
        std::istringstream in(line);
        char kind = 0;
        int index = -1;
        in >> kind >> index;
        // The index is used to reach into the results, so one outside them is ignored.
        if (index < 0 || index >= int(results_.size())) return;
        if (kind == 'S') {
            worker.current = index;
        } else if (kind == 'D') {
            int rendered = 0;
            long long microseconds = 0;
            in >> rendered >> microseconds;
            const double seconds = double(microseconds) / 1e6;
            std::string text;
            // Takes the rest of the line, blanks included, since accounts and messages are free
            // text.
            std::getline(in >> std::ws, text);
            finish(index, rendered == 1 ? JobResult{true, true, {}, seconds, std::move(text)}
                                        : JobResult{true, false, std::move(text), seconds, {}});
            // From here on a death is no longer blamed on this job.
            worker.current = -1;
        }
    }

    // A job is tried twice at most, so a pool replaces at most two workers a job.
    void workerEnded(const Worker& worker) {
        int status = 0;
        // Collects the exit status, so that no zombie process stays behind.
        while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {}
        removeWorkerProcess(worker.pid);
        const int job = worker.current;
        // Covers the normal end of a worker and a death between jobs: neither is replaced, and the
        // remaining workers draw what is left.
        if (job < 0 || results_[std::size_t(job)].finished) return;
        // Told after each death on a job and before the new try begins, so that the two tries do
        // not overlap with it.
        if (abandoned_) abandoned_(job);
        // The first death makes the count 1 and a new worker tries this job before it draws
        // others. The second makes it 2 and the job fails below.
        if (++deaths_[std::size_t(job)] == 1) {
            if (spawnWorker(job)) return;
            finish(job, {true,
                         false,
                         "the rendering process stopped (" + exitDescription(status) +
                             ") and no new one could be started to try the job again",
                         0,
                         {}});
            return;
        }
        finish(job, {true, false, diedTwice(status), 0, {}});
        // Replaces the lost worker so that jobs which kill their process do not drain the pool,
        // but only while the counter still has jobs to give.
        if (next_.load() < int(results_.size())) spawnWorker(-1);
    }

    // The first result of a job stands; a later one is dropped, so each job is counted and
    // reported at most once.
    void finish(int index, JobResult result) {
        if (results_[index].finished) return;
        if (!result.rendered) ++failed_;
        progress_(index, result, ++finished_, failed_);
        result.account.clear();
        results_[index] = std::move(result);
    }

    std::vector<JobResult> results_;
    std::vector<unsigned char> deaths_; // per job: how many of its workers died during it
    std::list<Worker> workers_;         // those whose pipe is open
    std::atomic<int>& next_;
    const RendererFactory& factory_;
    const ProgressCallback& progress_;
    const AbandonedCallback& abandoned_;
    int finished_ = 0;
    int failed_ = 0;
};

} // namespace

std::vector<JobResult> runJobs(int count, int processes, const RendererFactory& factory,
                               const ProgressCallback& progress, const AbandonedCallback& abandoned) {
    // More processes than jobs would find nothing to do. With a count of 0 this leads to runHere,
    // which still calls the factory and returns no results.
    if (processes > count) processes = count;
    if (processes <= 1) return runHere(count, factory, progress);

    // Must be mapped before the first fork. Ordinary memory would be copied for each worker, and
    // each would count from 0 and render all the jobs.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        throw std::runtime_error(std::string("cannot share the job counter: ") + std::strerror(errno));
    auto* next = new (shared) std::atomic<int>(0);
    std::vector<JobResult> results;
    {
        // The inner block ends the pool, which refers to the counter, before the memory is
        // unmapped.
        Pool pool(count, *next, factory, progress, abandoned);
        if (pool.start(processes)) {
            pool.collect();
            results = pool.results();
        }
    }
    ::munmap(shared, sizeof(std::atomic<int>));
    // count is at least 2 here, so empty results mean that no worker could be started.
    return results.empty() ? runHere(count, factory, progress) : results;
}

} // namespace slipforge::tools
