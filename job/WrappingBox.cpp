#include "WrappingBox.h"

#include "Blanks.h"
#include "BoxFontWidths.h"
#include "Gbk.h"
#include "GbkCharacters.h"
#include "LineEnds.h"

#include <cstdint>

namespace slipforge::job {

namespace {

constexpr int BorderPx = 2;
constexpr int ScrollBarPx = 17;
constexpr int InnerMarginPx = 1;
constexpr std::size_t MaxVisualLineBytes = 4096;

bool isBlankAt(std::string_view text, std::size_t at) { return isBlank(static_cast<unsigned char>(text[at])); }

std::size_t endOfBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && isBlankAt(text, at)) ++at;
    return at;
}

// Where the visual line that starts at `start` ends. A run of blanks stays
// whole at the end of its line even past the width; a double-byte character may
// begin or end a line by itself; a word wider than the line breaks where it
// stops fitting. Every visual line takes at least one character.
std::size_t visualLineEnd(std::string_view line, std::size_t start, int wrappingWidth) {
    std::int64_t used = 0;
    std::size_t lastBreak = start;
    std::size_t at = start;
    while (at < line.size()) {
        if (isBlankAt(line, at)) {
            lastBreak = endOfBlanks(line, at);
            for (; at < lastBreak; ++at) used += singleByteCharacterWidthPx(static_cast<unsigned char>(line[at]));
            continue;
        }
        const std::size_t length = characterLength(line, at);
        if (length == 2 && at > start) lastBreak = at;
        used +=
            length == 2 ? DoubleByteCharacterWidthPx : singleByteCharacterWidthPx(static_cast<unsigned char>(line[at]));
        if (used > wrappingWidth) {
            if (lastBreak > start) return lastBreak;
            // Not even the first character fits: it takes the line alone.
            return at > start ? at : endOfBlanks(line, at + length);
        }
        at += length;
        if (length == 2) lastBreak = at;
    }
    return line.size();
}

} // namespace

void WrappingBox::setWidth(int pixels) {
    width_ = pixels;
    rebreak();
}

int WrappingBox::wrappingWidth() const { return width_ - 2 * BorderPx - ScrollBarPx - 2 * InnerMarginPx; }

void WrappingBox::clear() {
    text_.clear();
    rebreak();
}

void WrappingBox::setText(std::string_view text) {
    text_.assign(text);
    rebreak();
}

void WrappingBox::addLine(std::string_view text) {
    if (!text_.empty() && !endsWithLineEnd(text_)) text_ += "\r\n";
    text_.append(text);
    text_ += "\r\n";
    rebreak();
}

int WrappingBox::count() const {
    const bool lastEmpty = !visualLines_.empty() && visualLines_.back().empty();
    return static_cast<int>(visualLines_.size()) - (lastEmpty ? 1 : 0);
}

std::string WrappingBox::line(int n) const {
    if (n < 1 || n > static_cast<int>(visualLines_.size())) return {};
    const std::string& visual = visualLines_[static_cast<std::size_t>(n - 1)];
    return visual.substr(0, wholeCharacterPrefix(visual, MaxVisualLineBytes));
}

void WrappingBox::rebreak() {
    visualLines_.clear();
    const int wrapping = wrappingWidth();
    auto breakHardLine = [&](std::string_view hardLine) {
        if (hardLine.empty()) {
            visualLines_.emplace_back();
            return;
        }
        for (std::size_t start = 0; start < hardLine.size();) {
            const std::size_t end = visualLineEnd(hardLine, start, wrapping);
            visualLines_.emplace_back(hardLine.substr(start, end - start));
            start = end;
        }
    };
    forEachLine(text_, breakHardLine);
    // The text after the final line break is a hard line too, empty or not.
    if (text_.empty() || endsWithLineEnd(text_)) breakHardLine({});
}

} // namespace slipforge::job
