/*
 * Redraws one line on standard error by returning to its start, and remembers in drawn_ whether
 * there is a line to wipe.
 */
#include "ProgressBar.h"

#include <cstdio>
#include <string>

#include <unistd.h>

namespace slipforge::tools {

namespace {

constexpr int BarWidth = 30;

} // namespace

ProgressBar::ProgressBar(int total) : total_(total), shown_(::isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() { clear(); }

void ProgressBar::update(int finished, int failed) {
    if (!shown_ || total_ <= 0) return;
    // Rounds down: 7 of 9 gives 210 / 9 = 23 of 30 marks. finished must lie between 0 and total_,
    // or a string length below would be negative.
    const int filled = finished * BarWidth / total_;
    std::string line = "\r[" + std::string(filled, '#') + std::string(BarWidth - filled, '.') + "] " +
                       std::to_string(finished) + "/" + std::to_string(total_);
    if (failed > 0) line += " (" + std::to_string(failed) + " failed)";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::clear() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}

} // namespace slipforge::tools
