#include "BoxFontWidths.h"

#include <array>
#include <cstdint>

namespace slipforge::job {

namespace {

// Measured from the 8-pt strike of sserife.fon (Debian package fonts-wine 8.0),
// the metric-compatible replacement of "MS Sans Serif"; printable ASCII, from the
// space (0x20) to the tilde (0x7E), sixteen a row.
constexpr std::array<std::uint8_t, 95> PrintableWidths = {
    3,  3, 5, 7, 6, 8, 6, 2, 3, 3, 4, 6, 3, 3, 3, 5, 6, 6, 6, 6, 6, 6, 6, 6,  6, 6, 3, 3, 6, 6, 6, 6,
    11, 7, 7, 7, 8, 7, 6, 8, 8, 3, 5, 7, 6, 9, 8, 8, 7, 8, 8, 7, 7, 8, 7, 11, 7, 7, 7, 3, 5, 3, 6, 6,
    3,  6, 6, 6, 6, 6, 3, 6, 6, 2, 2, 6, 2, 8, 6, 6, 6, 6, 3, 5, 3, 6, 6, 8,  5, 5, 5, 4, 2, 4, 7,
};

constexpr int FirstPrintable = 0x20;
constexpr int LastPrintable = 0x7E;
constexpr int UnmeasuredWidth = 6;

} // namespace

int singleByteCharacterWidthPx(unsigned char c) {
    if (c < FirstPrintable) return PrintableWidths[0];
    if (c > LastPrintable) return UnmeasuredWidth;
    return PrintableWidths[c - FirstPrintable];
}

} // namespace slipforge::job
