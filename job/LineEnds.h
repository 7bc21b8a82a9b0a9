#pragma once

#include <string_view>

namespace slipforge::job {

// Calls visit(line) for each line of `bytes`: a line ends at CR LF, a lone LF
// or a lone CR, and an empty line after the final line end is not a line.
template <typename Visit>
void forEachLine(std::string_view bytes, Visit visit) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        visit(bytes.substr(start, end - start));
        if (end == bytes.size()) return;
        start = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
    }
}

constexpr bool endsWithLineEnd(std::string_view bytes) {
    return !bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n');
}

} // namespace slipforge::job
