#pragma once

namespace slipforge::tools {

// A one-line progress bar on standard error, drawn only when standard error
// is a terminal, so that logs and pipes get nothing but the messages.
class ProgressBar {
public:
    explicit ProgressBar(int total);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(int finished, int failed);
    // Clears the line, so that what follows starts on a clean line.
    void clear();

private:
    int total_;
    bool shown_;
    bool drawn_ = false;
};

} // namespace slipforge::tools
