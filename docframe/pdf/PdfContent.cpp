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

void PdfContent::fillColour(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    numbers({rgb.redF(), rgb.greenF(), rgb.blueF()});
    op("rg");
}

void PdfContent::strokeGrey(double grey) {
    numbers({grey});
    op("G");
}

void PdfContent::lineWidth(double points) {
    numbers({points});
    op("w");
}

void PdfContent::roundJoins() { op("1 j"); }

void PdfContent::rectangle(const RectMm& box) {
    numbers({xPt(box.left), yPt(box.bottom()), xPt(box.width), box.height * PointsPerMm});
    op("re");
}

void PdfContent::fill() { op("f"); }
void PdfContent::fillAndStroke() { op("B"); }
void PdfContent::stroke() { op("S"); }
void PdfContent::clip() { op("W n"); }
void PdfContent::save() { op("q"); }
void PdfContent::restore() { op("Q"); }

void PdfContent::drawImage(std::string_view name, const RectMm& box) {
    numbers({xPt(box.width), 0, 0, box.height * PointsPerMm, xPt(box.left), yPt(box.bottom())});
    op("cm");
    bytes_ += '/';
    bytes_ += name;
    op(" Do");
}

void PdfContent::beginText() { op("BT"); }
void PdfContent::endText() { op("ET"); }

void PdfContent::font(std::string_view name, double size) {
    bytes_ += '/';
    bytes_ += name;
    bytes_ += ' ';
    numbers({size});
    op("Tf");
}

void PdfContent::horizontalScale(int percent) {
    numbers({double(percent)});
    op("Tz");
}

void PdfContent::strokedText(bool stroked) { op(stroked ? "2 Tr" : "0 Tr"); }

void PdfContent::lineStart(double xMm, double baselineMm) {
    numbers({1, 0, 0, 1, xPt(xMm), yPt(baselineMm)});
    op("Tm");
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
