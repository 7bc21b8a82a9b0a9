#pragma once

#include <cstring>
#include <string_view>

namespace slipforge::job {

// A line ends at CR LF, a lone LF or a lone CR.

// Where the line starting at `start` ends (the position of its CR or LF, or the
// end of `bytes`).
inline std::size_t lineEndFrom(std::string_view bytes, std::size_t start) {
    const char* const begin = bytes.data() + start;
    const std::size_t length = bytes.size() - start;
    const void* lf = length ? std::memchr(begin, '\n', length) : nullptr;
    const std::size_t lfAt = lf ? std::size_t(static_cast<const char*>(lf) - begin) : length;
    const void* cr = lfAt ? std::memchr(begin, '\r', lfAt) : nullptr;
    return start + (cr ? std::size_t(static_cast<const char*>(cr) - begin) : lfAt);
}

// Where the next line starts after a line that ends at `end` (< bytes.size()).
inline std::size_t nextLineStart(std::string_view bytes, std::size_t end) {
    return end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
}

// Calls visit(line) for each line of `bytes`; an empty line after the final
// line end is not a line.
template <typename Visit>
void forEachLine(std::string_view bytes, Visit visit) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = lineEndFrom(bytes, start);
        visit(bytes.substr(start, end - start));
        if (end == bytes.size()) return;
        start = nextLineStart(bytes, end);
    }
}

constexpr bool endsWithLineEnd(std::string_view bytes) {
    return !bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n');
}

} // namespace slipforge::job
