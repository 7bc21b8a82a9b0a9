#pragma once

namespace slipforge::job {

// Advance widths, in pixels at 96 pixels per inch, of the wrapping box's font
// ("MS Sans Serif" 8 pt) and of the Chinese characters shown in it.
constexpr int DoubleByteCharacterWidthPx = 12;

// The width of a single-byte character. Bytes below the space (tab and the
// other control characters) are blanks and take the width of the space; DEL,
// the euro sign 0x80 and a lead byte without its trail byte take 6 px, the
// width of a digit, as the font has no glyph of its own for them.
int singleByteCharacterWidthPx(unsigned char c);

} // namespace slipforge::job
