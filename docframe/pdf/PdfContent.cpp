#include "PdfContent.h"

#include <array>
#include <charconv>
#include <cmath>

namespace slipforge::docframe::pdf {

namespace {

double xPt(double mm) { return mm * PointsPerMm; }
double yPt(double mm) { return (PageGeometry::PaperHeight - mm) * PointsPerMm; }

// Most of a page's bytes are its coordinates, and most are the boxes of
// cells and frames: a hundredth of a point (3.5 micrometres) is well below
// the finest printer's dot. Text starts at a thousandth, so glyphs stand
// where the layout measured them, to a fraction of a micrometre.
constexpr int BoxDecimals = 2;
constexpr int TextDecimals = 3;
constexpr double TextUnitsPerPoint = 1000.0;

} // namespace

std::string pdfNumber(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0) rounded = 0; // no "-0"
    std::array<char, 64> digits{};
    const auto [end, error] =
        std::to_chars(digits.data(), digits.data() + digits.size(), rounded, std::chars_format::fixed, decimals);
    std::string text(digits.data(), error == std::errc() ? end : digits.data());
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

void PdfContent::numbers(std::initializer_list<double> values, int decimals) {
    for (const double value : values) {
        bytes_ += pdfNumber(value, decimals);
        bytes_ += ' ';
    }
}

void PdfContent::op(std::string_view op) {
    bytes_ += op;
    bytes_ += '\n';
}

void PdfContent::set(std::string& current, std::string operands, std::string_view op) {
    if (current == operands) return;
    bytes_ += operands;
    bytes_ += ' ';
    this->op(op);
    current = std::move(operands);
}

void PdfContent::fillColour(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    set(state_.fill, pdfNumber(rgb.redF()) + ' ' + pdfNumber(rgb.greenF()) + ' ' + pdfNumber(rgb.blueF()), "rg");
}

void PdfContent::strokeGrey(double grey) { set(state_.stroke, pdfNumber(grey), "G"); }

void PdfContent::lineWidth(double points) { set(state_.width, pdfNumber(points), "w"); }

void PdfContent::lineJoin(Join join) { set(state_.join, join == Join::Round ? "1" : "0", "j"); }

void PdfContent::rectangle(const RectMm& box) {
    numbers({xPt(box.left), y(box.bottom()), xPt(box.width), box.height * PointsPerMm}, BoxDecimals);
    op("re");
}

void PdfContent::fill() { op("f"); }
void PdfContent::fillAndStroke() { op("B"); }
void PdfContent::stroke() { op("S"); }
void PdfContent::clip() { op("W n"); }

void PdfContent::save() {
    saved_.push_back(state_);
    op("q");
}

void PdfContent::restore() {
    if (!saved_.empty()) {
        state_ = std::move(saved_.back());
        saved_.pop_back();
    }
    op("Q");
}

void PdfContent::drawImage(std::string_view name, const RectMm& box) {
    numbers({xPt(box.width), 0, 0, box.height * PointsPerMm, xPt(box.left), y(box.bottom())});
    op("cm");
    bytes_ += '/';
    bytes_ += name;
    op(" Do");
}

// The origin moves by whole thousandths of a point, so that every item's
// place is exact however many times it moves.
void PdfContent::origin(double topMm) {
    const long long units = std::llround(-topMm * PointsPerMm * TextUnitsPerPoint);
    if (units == originUnits_) return;
    numbers({1, 0, 0, 1, 0, double(units - originUnits_) / TextUnitsPerPoint}, TextDecimals);
    op("cm");
    originUnits_ = units;
}

double PdfContent::y(double mm) const {
    return yPt(mm) - double(originUnits_) / TextUnitsPerPoint;
}

// A text object starts its line matrix at the origin.
void PdfContent::beginText() {
    op("BT");
    lineX_ = 0;
    lineY_ = 0;
}

void PdfContent::endText() { op("ET"); }

void PdfContent::font(std::string_view name, double size) {
    set(state_.font, '/' + std::string(name) + ' ' + pdfNumber(size), "Tf");
}

void PdfContent::horizontalScale(int percent) {
    if (state_.scale == percent) return;
    numbers({double(percent)});
    op("Tz");
    state_.scale = percent;
}

void PdfContent::strokedText(bool stroked) {
    if (state_.strokedText == stroked) return;
    op(stroked ? "2 Tr" : "0 Tr");
    state_.strokedText = stroked;
}

// Moved by whole thousandths of a point from the line before, so that no
// rounding adds up however many lines a text has.
void PdfContent::lineStart(double xMm, double baselineMm) {
    const long long x = std::llround(xPt(xMm) * TextUnitsPerPoint);
    const long long y = std::llround(this->y(baselineMm) * TextUnitsPerPoint);
    numbers({double(x - lineX_) / TextUnitsPerPoint, double(y - lineY_) / TextUnitsPerPoint}, TextDecimals);
    op("Td");
    lineX_ = x;
    lineY_ = y;
}

void PdfContent::showGlyphs(std::string_view hex) {
    bytes_ += '<';
    bytes_ += hex;
    op("> Tj");
}

void PdfContent::showAdjusted(std::string_view array) {
    bytes_ += '[';
    bytes_ += array;
    op("] TJ");
}

void PdfContent::raw(std::string_view operators) { bytes_ += operators; }

} // namespace slipforge::docframe::pdf
