#pragma once

#include <functional>
#include <thread>

namespace slipforge::docframe {

// Starts `body` on a thread that takes no signals. A process's signals then
// reach only its own threads, which hold them back while they put a file in
// place; a thread that took one could interrupt that. The thread starts with
// every signal blocked, so none can arrive before it would block them itself.
std::thread signalFreeThread(std::function<void()> body);

} // namespace slipforge::docframe
