#include "job/JobLines.h"

#include "job/Gbk.h"
#include "job/JobFile.h"
#include "job/LineEnds.h"


namespace slipforge::job {

JobLines JobLines::fromBytes(std::string_view bytes) {
    JobLines lines;
    forEachLine(bytes, [&lines](std::string_view line) {
        // Every reader of a job line sees at most MaxLineBytes of it; cutting on
        // a whole character keeps a half Chinese character out of the output.
        lines.lines_.emplace_back(line.substr(0, wholeCharacterPrefix(line, MaxLineBytes)));
    });
    return lines;
}

JobLines JobLines::load(const std::string& path) { return fromBytes(readJobFile(path).bytes); }

const std::string& JobLines::line(int n) const {
    static const std::string empty;
    return n >= 1 && n <= count() ? lines_[static_cast<std::size_t>(n - 1)] : empty;
}

} // namespace slipforge::job
