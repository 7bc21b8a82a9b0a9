#pragma once

#include <memory>
#include <string>

namespace slipforge::docframe::pdf {

// Compresses streams in the order they are started, on a thread of its own
// kept as long as the object: starting a thread for each page cost a
// statement hundreds of thread starts. The thread takes no signals, so they
// reach the caller's.
class BackgroundDeflater {
public:
    BackgroundDeflater();
    // Waits for the stream being compressed, if any, drops the others and
    // stops the thread.
    ~BackgroundDeflater();
    BackgroundDeflater(const BackgroundDeflater&) = delete;
    BackgroundDeflater& operator=(const BackgroundDeflater&) = delete;

    // Queues `data` for compression behind the streams started before it.
    void start(std::string data);
    // Whether the oldest stream in hand is compressed, so that take() returns at once.
    bool oldestDone() const;
    // Waits for the oldest stream in hand and returns it compressed; throws
    // the EngineError its compression threw.
    std::string take();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace slipforge::docframe::pdf
