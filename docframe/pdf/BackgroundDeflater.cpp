#include "BackgroundDeflater.h"

#include "PdfFile.h"

#include "../SignalFreeThread.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace slipforge::docframe::pdf {

struct BackgroundDeflater::State {
    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || input; });
            if (stopping) return;
            const std::string data = std::move(*input);
            input.reset();
            lock.unlock();
            std::string compressed;
            std::exception_ptr error;
            try {
                compressed = deflater.deflated(data);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            output = std::move(compressed);
            failure = error;
            done = true;
            changed.notify_all();
        }
    }

    Deflater deflater;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::string> input; // handed over, not yet begun
    std::string output;
    std::exception_ptr failure;
    bool done = false;
    bool stopping = false;
    std::thread thread; // last: started once the rest is made
};

BackgroundDeflater::BackgroundDeflater() : state_(std::make_unique<State>()) {
    state_->thread = signalFreeThread([state = state_.get()] { state->run(); });
}

BackgroundDeflater::~BackgroundDeflater() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    state_->thread.join();
}

void BackgroundDeflater::start(std::string data) {
    const std::lock_guard lock(state_->mutex);
    state_->input = std::move(data);
    state_->done = false;
    state_->changed.notify_all();
}

std::string BackgroundDeflater::take() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] { return state_->done; });
    state_->done = false;
    if (state_->failure) std::rethrow_exception(std::exchange(state_->failure, nullptr));
    return std::move(state_->output);
}

} // namespace slipforge::docframe::pdf
