/*
 * Trims by narrowing two indexes and returns a view into the caller's bytes, so those bytes must
 * outlive it.
 */
#include "Blanks.h"

namespace slipforge::job {

std::string_view trimBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && isBlank(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

} // namespace slipforge::job
