#include "job/JobLines.h"

#include "job/Gbk.h"
#include "job/JobError.h"
#include "job/LineEnds.h"

#include <cstdio>
#include <filesystem>
#include <memory>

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

JobLines JobLines::load(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) throw JobError("Cannot open file " + path);
    std::string bytes;
    std::error_code sizeUnknown;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeUnknown);
    if (!sizeUnknown) bytes.reserve(static_cast<std::size_t>(size));
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
    // A directory opens but cannot be read.
    if (std::ferror(file.get())) throw JobError("Cannot open file " + path);
    return fromBytes(bytes);
}

const std::string& JobLines::line(int n) const {
    static const std::string empty;
    return n >= 1 && n <= count() ? lines_[static_cast<std::size_t>(n - 1)] : empty;
}

} // namespace slipforge::job
