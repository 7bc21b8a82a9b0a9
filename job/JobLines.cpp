/*
 * Finds lines by number in a job's bytes without storing where each one starts. index() runs once,
 * marking some starts and counting the lines; line() then walks forward from the nearest known
 * start.
 */
#include "JobLines.h"

#include "Gbk.h"
#include "JobError.h"
#include "JobFile.h"
#include "LineEnds.h"

#include <limits>

namespace slipforge::job {

JobLines JobLines::fromBytes(std::string_view bytes) { return fromBytes(std::string(bytes)); }

JobLines JobLines::fromBytes(std::string&& bytes) {
    JobLines lines;
    lines.bytes_ = std::move(bytes);
    lines.index();
    return lines;
}

JobLines JobLines::load(const std::string& path) { return fromBytes(readJobFile(path).bytes); }

void JobLines::index() {
    std::size_t lines = 0;
    forEachLine(bytes_, [&](std::string_view line) {
        if (lines % LinesPerMark == 0) marks_.push_back(std::size_t(line.data() - bytes_.data()));
        ++lines;
    });
    if (lines > std::size_t(std::numeric_limits<int>::max()))
        throw JobError("The job file has " + std::to_string(lines) + " lines, more than a job can have");
    count_ = int(lines);
    marks_.shrink_to_fit();
}

std::size_t JobLines::startOf(int n) const {
    const int mark = (n - 1) / LinesPerMark;
    int at = mark * LinesPerMark + 1;
    std::size_t start = marks_[std::size_t(mark)];
    if (lastLine_ >= at && lastLine_ <= n) {
        at = lastLine_;
        start = lastStart_;
    }
    for (; at < n; ++at) start = nextLineStart(bytes_, lineEndFrom(bytes_, start));
    lastLine_ = n;
    lastStart_ = start;
    return start;
}

std::string_view JobLines::line(int n) const {
    if (n < 1 || n > count_) return {};
    const std::size_t start = startOf(n);
    // Every reader of a job line sees at most MaxLineBytes of it; cutting on a
    // whole character keeps a half Chinese character out of the output.
    const std::string_view rest = std::string_view(bytes_).substr(start, MaxLineBytes + 1);
    const std::string_view whole = rest.substr(0, lineEndFrom(rest, 0));
    // `rest` holds one byte beyond the limit, which shows whether a double-byte character
    // straddles it.
    return whole.substr(0, wholeCharacterPrefix(whole, MaxLineBytes));
}

} // namespace slipforge::job
