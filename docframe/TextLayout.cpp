/*
 * Turns text into lines placed in millimetres, measured with the metrics of one font. Captions are
 * split at carriage returns, then either kept whole in a box resized to them or wrapped to the
 * width of a box that stays as it is. Both ways end in placeLines, which stacks the lines from the
 * box's top. condenseToFit works on a finished auto-sized block and replaces it with a narrower
 * layout when its single line overshoots.
 */
#include "TextLayout.h"

#include "CodePoints.h"
#include "Fonts.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace slipforge::docframe {

namespace {

// East Asian wide and full-width characters: each may start or end a line.
bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// In a run of spaces only the place after the last one counts, so the whole run stays with the
// line before and the next line starts on a visible character.
bool mayBreakBetween(char32_t before, char32_t after) {
    return (before == U' ' && after != U' ') || before == U'-' || isWide(before) || isWide(after);
}

QString lineText(const std::u32string& chars, std::size_t from, std::size_t to) {
    while (to > from && chars[to - 1] == U' ') --to;
    return QString::fromUcs4(chars.data() + from, static_cast<qsizetype>(to - from));
}

// Greedy breaking of one paragraph (no carriage return inside). Trailing
// spaces hang past the box's edge; a line holds at least one character.
void wrapParagraph(const QString& paragraph, const Fonts::Metrics& metrics, double widthMm, int maxLines,
                   QStringList& lines) {
    std::u32string chars;
    chars.reserve(static_cast<std::size_t>(paragraph.size()));
    forEachCodePoint(paragraph, [&](char32_t c) { chars.push_back(c); });
    // An empty paragraph still takes up a line, so "A\r\rB" keeps its blank line.
    if (chars.empty()) {
        lines << QString();
        return;
    }
    const double limit = widthMm + LayoutToleranceMm;
    std::size_t start = 0;
    while (start < chars.size() && lines.size() < maxLines) {
        double width = 0;
        std::size_t breakAt = 0; // end of the line at the latest break opportunity; 0: none yet
        std::size_t next = start;
        for (; next < chars.size(); ++next) {
            const double advance = metrics.advanceMm(chars[next]);
            // A space never ends the line but its width still counts, so the next visible
            // character past the limit does.
            if (chars[next] != U' ' && width + advance > limit) break;
            width += advance;
            if (next + 1 < chars.size() && mayBreakBetween(chars[next], chars[next + 1])) breakAt = next + 1;
        }
        std::size_t end = next;
        // With 2 mm characters in a 10 mm box, "abc defg" stops at "e" (12 mm) and goes back to
        // the break after the space, giving "abc" and "defg". Without a break the word is cut
        // where it stopped; start + 1 keeps the loop moving when even one character is too wide.
        if (next < chars.size()) end = breakAt > start ? breakAt : std::max(next, start + 1);
        lines << lineText(chars, start, end);
        start = end;
    }
}

// A line wider than the box gets a negative remainder and overhangs: 50 mm centred on a 40 mm box
// at 10 starts at 5.
double lineLeft(const RectMm& box, double lineWidth, Align alignment) {
    switch (alignment) {
    case Align::Left: return box.left;
    case Align::Right: return box.right() - lineWidth;
    case Align::Centre: return box.left + (box.width - lineWidth) / 2;
    }
    return box.left;
}

TextBlock placeLines(const QStringList& texts, const Fonts::Metrics& metrics, Align alignment, const RectMm& box) {
    TextBlock block{box, {}};
    block.lines.reserve(static_cast<std::size_t>(texts.size()));
    double top = box.top;
    for (const QString& text : texts) {
        const double width = metrics.widthMm(text);
        // The y stored is the baseline, one ascent below the line's top.
        block.lines.push_back({text, lineLeft(box, width, alignment), top + metrics.ascentMm(), width});
        top += metrics.lineHeightMm();
    }
    return block;
}

} // namespace

QStringList captionLines(const QString& caption) {
    // Splitting an empty string would give one empty line instead of none.
    if (caption.isEmpty()) return {};
    QString text = caption;
    text.remove(QLatin1Char('\n'));
    return text.split(QLatin1Char('\r'));
}

TextBlock layoutAutoSized(const QString& caption, const FontSpec& font, Align alignment, const RectMm& designBox) {
    const Fonts::Metrics metrics = Fonts::metrics(font);
    const QStringList lines = captionLines(caption);
    double width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.widthMm(line));
    RectMm box = designBox;
    box.width = width;
    box.left = lineLeft(designBox, width, alignment);
    box.height = double(std::max<qsizetype>(lines.size(), 1)) * metrics.lineHeightMm();
    return placeLines(lines, metrics, alignment, box);
}

FontSpec condenseToFit(TextBlock& block, const QString& caption, const FontSpec& font, double rightLimitMm) {
    // Captions of several lines, or of none, keep their font.
    if (block.lines.size() != 1) return font;
    const TextLine& line = block.lines.front();
    const double room = rightLimitMm - line.x;
    if (line.x + line.width <= rightLimitMm + LayoutToleranceMm || room <= 0) return font;
    // The font's present stretch is scaled by room over width: 100 with 150 mm of room for a 180
    // mm line gives 83.
    FontSpec condensed = font;
    // Whole percent (QFont's unit), rounded down so the line ends at or before the limit.
    condensed.stretch = std::max(1, static_cast<int>(std::floor(font.stretch * room / line.width)));
    // The line's left edge becomes the box's and the new layout is left-aligned, so a centred or
    // right-aligned line also keeps its start.
    RectMm designBox = block.box;
    designBox.left = line.x;
    block = layoutAutoSized(caption, condensed, Align::Left, designBox);
    return condensed;
}

QStringList wrapText(const QString& text, const FontSpec& font, double widthMm, int maxLines) {
    const Fonts::Metrics metrics = Fonts::metrics(font);
    QStringList lines;
    for (const QString& paragraph : captionLines(text)) {
        // The limit spans all paragraphs, and an empty one adds its line without checking it.
        if (lines.size() >= maxLines) break;
        wrapParagraph(paragraph, metrics, widthMm, maxLines, lines);
    }
    return lines;
}

TextBlock layoutFixed(const QString& text, const FontSpec& font, Align alignment, const RectMm& box) {
    const Fonts::Metrics metrics = Fonts::metrics(font);
    // A 10 mm box with 4 mm lines holds 2.
    const int fitting = metrics.lineHeightMm() > 0
                            ? static_cast<int>(std::floor((box.height + LayoutToleranceMm) / metrics.lineHeightMm()))
                            : 0;
    return placeLines(wrapText(text, font, box.width, fitting), metrics, alignment, box);
}

} // namespace slipforge::docframe
