#include "PageSinkThread.h"

#include "SignalFreeThread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace slipforge::docframe {

namespace {

// Enough to keep the writer busy through a page that lays out slowly; each
// waiting page of a statement holds some tens of kilobytes.
constexpr std::size_t WaitingPages = 4;

} // namespace

struct PageSinkThread::State {
    explicit State(PageSink& target) : target(target) {}

    void write() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || ended || !waiting.empty(); });
            if (stopping || (ended && waiting.empty())) return;
            Page page = std::move(waiting.front());
            waiting.pop_front();
            changed.notify_all();
            lock.unlock();
            try {
                target.writePage(page);
            } catch (...) {
                lock.lock();
                failure = std::current_exception();
                waiting.clear();
                changed.notify_all();
                return;
            }
            lock.lock();
            written.push_back(std::move(page));
        }
    }

    // Called with the lock held. Every call after a failure throws it.
    void throwFailure() const {
        if (failure) std::rethrow_exception(failure);
    }

    PageSink& target;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Page> waiting;
    // Pages the target has written, freed by the caller: the thread that made
    // them frees them faster, and has the time to.
    std::vector<Page> written;
    bool ended = false;    // every page given
    bool stopping = false; // the caller gave up: drop what waits
    std::exception_ptr failure;
    std::thread thread; // last: started once the rest is made
};

// The thread waits for the first page; until then the target is the caller's.
PageSinkThread::PageSinkThread(PageSink& target) : state_(std::make_unique<State>(target)) {
    state_->thread = signalFreeThread([state = state_.get()] { state->write(); });
}

PageSinkThread::~PageSinkThread() {
    if (!state_->thread.joinable()) return; // finished
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    state_->thread.join();
}

void PageSinkThread::begin(const DocumentInfo& info) { state_->target.begin(info); }

void PageSinkThread::addPage(Page page) {
    std::vector<Page> written; // freed once the lock is let go
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] { return state_->waiting.size() < WaitingPages || state_->failure; });
    written.swap(state_->written);
    state_->throwFailure();
    // Nothing would take it, and the next page would wait for ever.
    if (state_->ended) throw std::logic_error("PageSinkThread: a page after finish()");
    state_->waiting.push_back(std::move(page));
    state_->changed.notify_all();
}

void PageSinkThread::finish() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->ended = true;
    }
    state_->changed.notify_all();
    if (state_->thread.joinable()) state_->thread.join();
    state_->written.clear();
    const std::lock_guard lock(state_->mutex);
    state_->throwFailure();
}

} // namespace slipforge::docframe
