#pragma once

#include <memory>
#include <string>

namespace slipforge::docframe::pdf {

// Compresses one stream at a time on a thread of its own, kept as long as
// the object: starting a thread for each page cost a statement hundreds of
// thread starts. The thread takes no signals, so they reach the caller's.
class BackgroundDeflater {
public:
    BackgroundDeflater();
    // Waits for the stream in hand, if any, and stops the thread.
    ~BackgroundDeflater();
    BackgroundDeflater(const BackgroundDeflater&) = delete;
    BackgroundDeflater& operator=(const BackgroundDeflater&) = delete;

    // Starts compressing `data`. One at a time: take() the last one first.
    void start(std::string data);
    // Waits for the stream started last and returns it compressed; throws
    // the EngineError its compression threw.
    std::string take();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace slipforge::docframe::pdf
