#pragma once

#include "../Units.h"

#include <QColor>

#include <string>
#include <string_view>

namespace slipforge::docframe::pdf {

constexpr double PointsPerMm = 72.0 / 25.4;
constexpr double PageWidthPt = PageGeometry::PaperWidth * PointsPerMm;
constexpr double PageHeightPt = PageGeometry::PaperHeight * PointsPerMm;

// A number as content streams and dictionaries want it: fixed point, at most
// four decimals (a ten-thousandth of a point is far below any device's dot),
// no trailing zeros, never an exponent, and the same digits whatever the
// process's locale.
std::string pdfNumber(double value);

// Operators of one page's content stream, in paper millimetres measured from
// the top-left corner as the page model has them; the y axis is turned over
// here, once.
class PdfContent {
public:
    void fillColour(const QColor& colour);
    void strokeGrey(double grey); // 0 black .. 1 white
    void lineWidth(double points);
    void roundJoins();
    void rectangle(const RectMm& box);
    void fill();
    void fillAndStroke();
    void stroke();
    void clip(); // to the current path, which is then dropped
    void save();
    void restore();
    // Draws the XObject `name` into `box`.
    void drawImage(std::string_view name, const RectMm& box);

    void beginText();
    void endText();
    void font(std::string_view name, double size);
    void horizontalScale(int percent);
    void strokedText(bool stroked); // text render mode 2 (fill, then stroke) or 0 (fill)
    // Starts a line at (x, baseline).
    void lineStart(double xMm, double baselineMm);
    // Shows glyphs of the current font, two bytes each (Identity-H); `hex`
    // holds them as hexadecimal digits.
    void showGlyphs(std::string_view hex);
    // Shows a TJ array: glyph strings and position adjustments.
    void showAdjusted(std::string_view array);

    void raw(std::string_view operators);
    const std::string& bytes() const { return bytes_; }

private:
    void numbers(std::initializer_list<double> values);
    void op(std::string_view op);

    std::string bytes_;
};

} // namespace slipforge::docframe::pdf
