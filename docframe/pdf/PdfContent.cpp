#include "PdfContent.h"

#include <array>
#include <charconv>
#include <cmath>

namespace slipforge::docframe::pdf {

namespace {

double xPt(double mm) { return mm * PointsPerMm; }
double yPt(double mm) { return (PageGeometry::PaperHeight - mm) * PointsPerMm; }

} // namespace

std::string pdfNumber(double value) {
    double rounded = std::round(value * 10000.0) / 10000.0;
    if (rounded == 0) rounded = 0; // no "-0"
    std::array<char, 64> digits{};
    const auto [end, error] =
        std::to_chars(digits.data(), digits.data() + digits.size(), rounded, std::chars_format::fixed, 4);
    std::string text(digits.data(), error == std::errc() ? end : digits.data());
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

void PdfContent::numbers(std::initializer_list<double> values) {
    for (const double value : values) {
        bytes_ += pdfNumber(value);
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
    numbers({xPt(box.left), yPt(box.bottom()), xPt(box.width), box.height * PointsPerMm});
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
    numbers({xPt(box.width), 0, 0, box.height * PointsPerMm, xPt(box.left), yPt(box.bottom())});
    op("cm");
    bytes_ += '/';
    bytes_ += name;
    op(" Do");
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

// Moved by whole ten-thousandths of a point from the line before, so that
// no rounding adds up however many lines a text has.
void PdfContent::lineStart(double xMm, double baselineMm) {
    const long long x = std::llround(xPt(xMm) * 10000.0);
    const long long y = std::llround(yPt(baselineMm) * 10000.0);
    numbers({double(x - lineX_) / 10000.0, double(y - lineY_) / 10000.0});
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
