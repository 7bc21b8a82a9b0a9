#pragma once

#include "Elements.h"
#include "FontSpec.h"
#include "Page.h"
#include "Units.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace slipforge::docframe {

// Layout figures are kept to hundredths of a millimetre, so a line that
// overshoots its box by less than half of one still fits.
constexpr double LayoutToleranceMm = 0.005;

// A text's box as printed and the lines that print in it, in the box's own
// coordinates (usually paper millimetres).
struct TextBlock {
    RectMm box;
    std::vector<TextLine> lines;
};

// The printed lines a caption asks for: a carriage return starts a new line,
// line feeds are dropped. An empty caption has no line.
QStringList captionLines(const QString& caption);

// An auto-sized label: each caption line prints whole on one line; the box
// takes the widest line's width, keeping its left edge, right edge or centre
// as the alignment says, and is as high as its lines (at least one).
TextBlock layoutAutoSized(const QString& caption, const FontSpec& font, Align alignment, const RectMm& designBox);

// An auto-sized single line that would end right of `rightLimitMm` is printed
// condensed (FontSpec::stretch) just enough to end there, keeping its left
// edge and every character: a longer text is neither wrapped nor shortened,
// yet nothing is printed off the paper. Returns the font the block is laid
// out in; the block is laid out again when condensed.
FontSpec condenseToFit(TextBlock& block, const QString& caption, const FontSpec& font, double rightLimitMm);

// A fixed, word-wrapping box: lines break at the box's width after a space, a
// hyphen or a carriage return, around CJK characters, and inside words wider
// than the box; only the lines wholly within the box's height print.
TextBlock layoutFixed(const QString& text, const FontSpec& font, Align alignment, const RectMm& box);

// The lines of `text` broken at `widthMm`, at most `maxLines` of them, trailing
// spaces removed.
QStringList wrapText(const QString& text, const FontSpec& font, double widthMm, int maxLines);

} // namespace slipforge::docframe
