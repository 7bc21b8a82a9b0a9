#pragma once

#include <cstddef>
#include <string_view>

namespace slipforge::job {

// How the bytes of GBK text group into characters. A lead byte followed by a
// trail byte is one double-byte character; every other byte stands alone,
// including a lead byte that has no valid trail byte after it.
constexpr bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
constexpr bool isTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// The length in bytes (1 or 2) of the character that starts at `at` < bytes.size().
constexpr std::size_t characterLength(std::string_view bytes, std::size_t at) {
    const bool pair = isLeadByte(static_cast<unsigned char>(bytes[at])) && at + 1 < bytes.size() &&
                      isTrailByte(static_cast<unsigned char>(bytes[at + 1]));
    return pair ? 2 : 1;
}

// The start of the character that holds byte `at` < bytes.size(), as reading
// the characters from the start of `bytes` finds it. A byte outside the lead
// range always ends a character, so only the run of lead-range bytes just
// before `at` decides: they pair up from its start.
constexpr std::size_t startOfCharacterHolding(std::string_view bytes, std::size_t at) {
    if (!isTrailByte(static_cast<unsigned char>(bytes[at]))) return at;
    std::size_t run = 0;
    while (run < at && isLeadByte(static_cast<unsigned char>(bytes[at - 1 - run]))) ++run;
    return run % 2 == 1 ? at - 1 : at;
}

} // namespace slipforge::job
