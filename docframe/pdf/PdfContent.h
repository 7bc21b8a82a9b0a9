#pragma once

#include "../Units.h"

#include <QColor>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace slipforge::docframe::pdf {

constexpr double PointsPerMm = 72.0 / 25.4;
constexpr double PageWidthPt = PageGeometry::PaperWidth * PointsPerMm;
constexpr double PageHeightPt = PageGeometry::PaperHeight * PointsPerMm;

// A number as content streams and dictionaries want it: fixed point, at most
// `decimals` decimals (four: a ten-thousandth of a point is far below any
// device's dot), no trailing zeros, never an exponent, and the same digits
// whatever the process's locale.
std::string pdfNumber(double value, int decimals = 4);
void appendPdfNumber(std::string& text, double value, int decimals = 4); // the same, added to `text`

// Operators of one page's content stream, in paper millimetres measured from
// the top-left corner as the page model has them; the y axis is turned over
// here, once. A setting of the graphics state that is already in force is not
// written again: a statement page paints hundreds of cells alike, and each
// operator left out is work its compression and every reader no longer do.
class PdfContent {
public:
    enum class Join { Miter = 0, Round = 1 };

    void fillColour(const QColor& colour);
    void strokeGrey(double grey); // 0 black .. 1 white
    void lineWidth(double points);
    void lineJoin(Join join);
    void rectangle(const RectMm& box);
    // Fills `box` with `colour`, unless it already is that colour: it lies
    // within the rectangle filled just before in that colour, clear of its
    // outline, and nothing has been painted since. A statement page fills
    // hundreds of white labels on their white cell frames.
    void fillRectangle(const RectMm& box, const QColor& colour);
    void fill();
    void fillAndStroke();
    void stroke();
    void clip(); // to the current path, which is then dropped
    void save();
    void restore();
    // Draws the XObject `name` into `box`.
    void drawImage(std::string_view name, const RectMm& box);

    // Measures what follows from `topMm` down the page (a translation of
    // the user space; not within a text object). A band's items, alike on
    // every printing, are then written alike, and compression finds them.
    void origin(double topMm);

    void beginText();
    void endText();
    void font(std::string_view name, double size);
    void horizontalScale(int percent);
    void strokedText(bool stroked); // text render mode 2 (fill, then stroke) or 0 (fill)
    // Starts a line at (x, baseline).
    void lineStart(double xMm, double baselineMm);
    // Shows glyphs of the current font, two bytes each (Identity-H);
    // `glyphs` are a string's contents, escaped (appendStringContents).
    void showGlyphs(std::string_view glyphs);
    // Shows a TJ array: glyph strings and position adjustments.
    void showAdjusted(std::string_view array);

    // Operators that paint nothing (marked content).
    void raw(std::string_view operators);
    const std::string& bytes() const { return bytes_; }

private:
    void numbers(std::initializer_list<double> values, int decimals = 4);
    void op(std::string_view op);

    // What the operators so far have set; empty where the stream has not
    // set it yet (so the first setting is always written, never left to a
    // default). save() and restore() keep and take back a copy.
    struct GraphicsState {
        std::optional<QRgb> fill;
        std::optional<double> stroke; // grey
        std::optional<double> width;
        std::optional<Join> join;
        std::optional<std::pair<std::string, double>> font; // resource name, size
        int scale = 100;
        bool strokedText = false;
    };
    double y(double mm) const; // from the bottom of the page, less the origin
    void painted();            // something was drawn: the ground is no longer known

    // A rectangle of the page known to be all one colour: the last one
    // filled, less the reach of its outline.
    struct Ground {
        RectMm box;
        QRgb colour;
    };
    std::optional<RectMm> path_; // the path, when it is one rectangle
    std::optional<Ground> ground_;

    std::string bytes_;
    GraphicsState state_;
    std::vector<GraphicsState> saved_;
    // The start of the text line, in thousandths of a point: each line
    // after the first in a text object moves from the one before (Td).
    long long lineX_ = 0;
    long long lineY_ = 0;
    long long originUnits_ = 0; // the origin's translation, in thousandths of a point
};

} // namespace slipforge::docframe::pdf
