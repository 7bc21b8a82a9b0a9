// Feeds arbitrary bytes to the job lines and the header-record search, checked
// against a plain reading of the line ends: the same count, each line the
// whole-character prefix of at most 4096 bytes of its text, whatever order the
// lines are read in (the index only marks every 32nd line and remembers the
// last one read), and the header the first line of record type '1'.
#include "Promise.h"

#include "job/Gbk.h"
#include "job/JobLines.h"
#include "job/Record.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using namespace slipforge::job;
using slipforge::fuzz::require;

// The lines as the job file's format has them, each whole: CR LF, a lone LF or
// a lone CR ends a line, and nothing after the last line end is no line.
std::vector<std::string_view> plainLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.find('\r', start));
        if (end == std::string_view::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

void requireLine(const JobLines& lines, const std::vector<std::string_view>& plain, int n) {
    const std::string_view line = lines.line(n);
    if (n < 1 || n > int(plain.size())) return require(line.empty(), "a line past the ends is empty");
    const std::string_view whole = plain[std::size_t(n - 1)];
    require(whole.starts_with(line), "a line is its text from its start");
    if (whole.size() <= JobLines::MaxLineBytes) return require(line.size() == whole.size(), "a short line is whole");
    require(line.size() + 1 >= JobLines::MaxLineBytes &&
                line.size() == wholeCharacterPrefix(whole, JobLines::MaxLineBytes),
            "a long line keeps its first 4096 bytes, less a character they would cut");
}

int expectedHeader(const std::vector<std::string_view>& plain, int first, int last, int unchanged) {
    for (int n = std::max(first, 1); n <= std::min(last, int(plain.size())); ++n)
        if (recordType(plain[std::size_t(n - 1)]) == '1') return n;
    return unchanged;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> plain = plainLines(bytes);
    const JobLines lines = JobLines::fromBytes(bytes);
    require(lines.count() == int(plain.size()), "one line a line end");

    const int count = lines.count();
    for (int n = 0; n <= count + 1; ++n) requireLine(lines, plain, n);
    for (int n = count; n >= 1; --n) requireLine(lines, plain, n);
    // Jumps taken from the input, back and forth across the marks.
    for (std::size_t at = 0; at < std::min<std::size_t>(size, 64); ++at)
        requireLine(lines, plain, count == 0 ? int(data[at]) - 128 : int(data[at]) * 37 % (count + 2));

    // The host's layout (records from line 5), and a range taken from the input.
    const int first = size > 0 ? data[0] % 8 - 1 : 5;
    const int last = size > 1 ? count - data[1] % 4 : count;
    for (const auto& [from, to] : {std::pair{5, count}, std::pair{first, last}, std::pair{first, count + 3}}) {
        const int header = FindHeaderRecord(lines, from, to).value_or(-7);
        require(header == expectedHeader(plain, from, to, -7), "the header is the first record of type 1");
    }
    return 0;
}
