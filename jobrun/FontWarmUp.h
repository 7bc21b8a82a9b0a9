#pragma once

#include <thread>

namespace slipforge::jobrun {

// Finds the documents' fonts on a thread of its own while the program starts
// (its Qt application, reading the job), so that laying out the first page
// does not wait for fontconfig to read its configuration and for the faces
// to open: some milliseconds of every run. Waits for the thread when
// destroyed; the fonts found are kept for the whole process.
class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

private:
    std::thread thread_;
};

} // namespace slipforge::jobrun
