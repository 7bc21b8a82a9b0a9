#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace slipforge::job {

// A hidden multi-line box that breaks text into visual lines at its width, the
// way the documents' sentence and account-list labels need it. It measures with
// a built-in table of the box font's advance widths, so breaks never depend on
// the fonts a machine has. Texts are GBK bytes.
class WrappingBox {
public:
    static constexpr int DesignWidthPx = 113;

    void setWidth(int pixels);
    int width() const { return width_; }
    // The width within which lines are broken: the width less borders, the
    // scroll bar and the inner margins.
    int wrappingWidth() const;

    void clear();
    void setText(std::string_view text);
    void addLine(std::string_view text); // on an empty box: text plus one line break

    int count() const;             // visual lines, an empty last line not counted
    std::string line(int n) const; // visual line n (1-based), at most 4096 bytes

private:
    void rebreak();

    int width_ = DesignWidthPx;
    std::string text_;
    std::vector<std::string> visualLines_;
};

} // namespace slipforge::job
