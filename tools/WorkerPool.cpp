#include "WorkerPool.h"

#include "Interruption.h"
#include "docframe/EngineError.h"
#include "job/JobError.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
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

static_assert(std::atomic<int>::is_always_lock_free, "the job counter is shared between processes");

// Messages and accounts are reported one line each.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

JobResult attempt(JobRenderer& renderer, int index) {
    const auto start = std::chrono::steady_clock::now();
    JobResult result{true, false, {}, 0, {}};
    try {
        result.account = oneLine(renderer.render(index));
        result.rendered = true;
    } catch (const job::JobError& error) {
        result.message = oneLine(error.message());
    } catch (const docframe::EngineError& error) {
        result.message = oneLine(error.message());
    } catch (const std::bad_alloc&) {
        result.message = "Not enough memory to render this job";
    } catch (const std::exception& error) {
        result.message = oneLine(error.what());
    } catch (...) {
        result.message = "unknown failure";
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

std::vector<JobResult> runHere(int count, const RendererFactory& factory, const ProgressCallback& progress) {
    std::vector<JobResult> results(count);
    const auto renderer = factory();
    int failed = 0;
    for (int index = 0; index < count; ++index) {
        JobResult result = attempt(*renderer, index);
        if (!result.rendered) ++failed;
        progress(index, result, index + 1, failed);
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
        if (n <= 0) return;   // the parent is gone; nobody is left to tell
        written += std::size_t(n);
    }
}

void workerMain(int fd, std::atomic<int>& next, int count, const RendererFactory& factory) {
    const auto renderer = factory();
    for (int index; (index = next.fetch_add(1)) < count;) {
        writeAll(fd, "S " + std::to_string(index) + "\n");
        const JobResult result = attempt(*renderer, index);
        writeAll(fd, "D " + std::to_string(index) + (result.rendered ? " 1 " : " 0 ") +
                         std::to_string(std::llround(result.seconds * 1e6)) + " " + (result.rendered ? result.account : result.message) + "\n");
    }
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;   // bytes after the last complete line
    int current = -1;      // the job it has started and not finished
};

// Nothing when the system will not give another process; the workers
// already started then share the jobs.
std::optional<Worker> spawn(std::atomic<int>& next, int count, const RendererFactory& factory) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    std::fflush(nullptr);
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
        try {
            workerMain(fds[1], next, count, factory);
        } catch (...) {
            status = 1;
        }
        std::fflush(nullptr);
        ::_exit(status);
    }
    ::close(fds[1]);
    addWorkerProcess(pid);
    return Worker{pid, fds[0], {}, -1};
}

std::string exitDescription(int status) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

class Pool {
public:
    Pool(int count, const ProgressCallback& progress) : results_(count), progress_(progress) {}

    void handleLine(Worker& worker, const std::string& line) {
        std::istringstream in(line);
        char kind = 0;
        int index = -1;
        in >> kind >> index;
        if (index < 0 || index >= int(results_.size())) return;
        if (kind == 'S') {
            worker.current = index;
        } else if (kind == 'D') {
            int rendered = 0;
            long long microseconds = 0;
            in >> rendered >> microseconds;
            const double seconds = double(microseconds) / 1e6;
            std::string text;
            std::getline(in >> std::ws, text);
            finish(index, rendered == 1 ? JobResult{true, true, {}, seconds, std::move(text)}
                                        : JobResult{true, false, std::move(text), seconds, {}});
            worker.current = -1;
        }
    }

    void workerEnded(Worker& worker) {
        int status = 0;
        while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {}
        removeWorkerProcess(worker.pid);
        if (worker.current >= 0)
            finish(worker.current,
                   {true, false, "the rendering process stopped (" + exitDescription(status) + ")", 0, {}});
    }

    std::vector<JobResult> results() {
        for (JobResult& result : results_)
            if (!result.finished) result = {true, false, "not rendered: every rendering process stopped early", 0, {}};
        return std::move(results_);
    }

private:
    void finish(int index, JobResult result) {
        if (results_[index].finished) return;
        if (!result.rendered) ++failed_;
        progress_(index, result, ++finished_, failed_);
        result.account.clear();
        results_[index] = std::move(result);
    }

    std::vector<JobResult> results_;
    const ProgressCallback& progress_;
    int finished_ = 0;
    int failed_ = 0;
};

// Reads what the workers report until every worker has closed its pipe.
void collect(std::vector<Worker>& workers, Pool& pool) {
    std::vector<Worker*> open;
    for (Worker& worker : workers) open.push_back(&worker);
    char buffer[4096];
    while (!open.empty()) {
        std::vector<pollfd> fds;
        for (Worker* worker : open) fds.push_back({worker->fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("cannot wait for the workers: ") + std::strerror(errno));
        }
        for (std::size_t i = fds.size(); i-- > 0;) {
            if (!fds[i].revents) continue;
            Worker& worker = *open[i];
            const ssize_t n = ::read(worker.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                worker.pending.append(buffer, std::size_t(n));
                std::size_t end;
                while ((end = worker.pending.find('\n')) != std::string::npos) {
                    pool.handleLine(worker, worker.pending.substr(0, end));
                    worker.pending.erase(0, end + 1);
                }
                continue;
            }
            ::close(worker.fd);
            pool.workerEnded(worker);
            open.erase(open.begin() + std::ptrdiff_t(i));
        }
    }
}

} // namespace

std::vector<JobResult> runJobs(int count, int processes, const RendererFactory& factory,
                               const ProgressCallback& progress) {
    if (processes > count) processes = count;
    if (processes <= 1) return runHere(count, factory, progress);

    void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) throw std::runtime_error(std::string("cannot share the job counter: ") + std::strerror(errno));
    auto* next = new (shared) std::atomic<int>(0);

    std::vector<Worker> workers;
    for (int i = 0; i < processes; ++i) {
        std::optional<Worker> worker = spawn(*next, count, factory);
        if (!worker) break;
        workers.push_back(*worker);
    }
    if (workers.empty()) {
        ::munmap(shared, sizeof(std::atomic<int>));
        return runHere(count, factory, progress);
    }
    Pool pool(count, progress);
    collect(workers, pool);
    ::munmap(shared, sizeof(std::atomic<int>));
    return pool.results();
}

} // namespace slipforge::tools
