#pragma once

#include <string>
#include <string_view>

namespace slipforge::job {

// A blank is any byte whose code is at most that of the space.
constexpr bool isBlank(unsigned char c) { return c <= ' '; }

// The text with blanks removed from both ends (never from the middle).
std::string_view trimBlanks(std::string_view text);

} // namespace slipforge::job
