/*
 * Runs one compression thread fed by a queue and hands results back in the order the streams were
 * queued. The thread works through the jobs from the front, while take() waits for the front job
 * and removes it. The mutex guards the queue and its flags but is released during compression, so
 * queuing a stream need not wait for one. A single condition variable signals new work, finished
 * work and stopping.
 */
#include "BackgroundDeflater.h"

#include "PdfFile.h"

#include "../EngineError.h"
#include "../SignalFreeThread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace slipforge::docframe::pdf {

struct BackgroundDeflater::State {
    struct Job {
        std::string data;
        std::string compressed;
        std::exception_ptr failure;
        bool done = false;
    };

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || begun < jobs.size(); });
            if (stopping) return;
            // A job stays where it is until it is done and taken: a deque
            // keeps its elements in place as others come and go.
            Job& job = jobs[begun++];
            // Taken out under the lock, so the compression reads a string no other thread touches.
            const std::string data = std::move(job.data);
            lock.unlock();
            std::string compressed;
            std::exception_ptr error;
            try {
                compressed = deflater.deflated(data);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            job.compressed = std::move(compressed);
            job.failure = error;
            job.done = true;
            changed.notify_all();
        }
    }

    // Used only by the thread in run(), outside the lock.
    Deflater deflater;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;  // oldest first
    std::size_t begun = 0; // the jobs at the front the thread has begun
    bool stopping = false;
    std::thread thread; // last: started once the rest is made
};

BackgroundDeflater::BackgroundDeflater() : state_(std::make_unique<State>()) {
    state_->thread = signalFreeThread([state = state_.get()] { state->run(); });
}

BackgroundDeflater::~BackgroundDeflater() {
    {
        // Set under the lock, so the thread can't miss it between testing its condition and going
        // to sleep.
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    state_->thread.join();
}

void BackgroundDeflater::start(std::string data) {
    const std::lock_guard lock(state_->mutex);
    state_->jobs.push_back({std::move(data), {}, nullptr, false});
    state_->changed.notify_all();
}

bool BackgroundDeflater::oldestDone() const {
    const std::lock_guard lock(state_->mutex);
    return !state_->jobs.empty() && state_->jobs.front().done;
}

std::string BackgroundDeflater::take() {
    std::unique_lock lock(state_->mutex);
    if (state_->jobs.empty()) throw EngineError("The PDF writer took a compressed stream it never started");
    state_->changed.wait(lock, [this] { return state_->jobs.front().done; });
    State::Job job = std::move(state_->jobs.front());
    state_->jobs.pop_front();
    // begun counts from the front, so it drops with the job removed: with A and B begun and C
    // waiting, taking A leaves 1, which is still C's index.
    --state_->begun;
    // Rethrown after the job has left the queue, so the next call gets the following stream.
    if (job.failure) std::rethrow_exception(job.failure);
    return std::move(job.compressed);
}

} // namespace slipforge::docframe::pdf
