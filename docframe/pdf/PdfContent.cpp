#include "PdfContent.h"

#include <algorithm>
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
// How far inside its path an outline may reach, beyond half its width: a
// hairline is one device dot, half a millimetre down to 51 dpi.
constexpr double OutlineDotMm = 0.5;

RectMm inset(const RectMm& box, double by) {
    return {box.left + by, box.top + by, box.width - 2 * by, box.height - 2 * by};
}

bool within(const RectMm& inner, const RectMm& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.left + inner.width <= outer.left + outer.width &&
           inner.bottom() <= outer.bottom();
}

} // namespace

// In whole units of the last decimal, so that rounding happens once and the
// digits come from integers: the writer formats millions of numbers.
void appendPdfNumber(std::string& text, double value, int decimals) {
    static constexpr std::array<double, 5> Scales{1, 10, 100, 1000, 10000};
    decimals = std::clamp(decimals, 0, int(Scales.size()) - 1);
    const double scaled = std::round(value * Scales[std::size_t(decimals)]);
    // A number past what a reader takes (PDF's limits are far smaller) is
    // not the writer's to print.
    if (!std::isfinite(scaled) || std::abs(scaled) > 1e15) {
        text += '0';
        return;
    }
    const auto units = static_cast<long long>(scaled);
    const unsigned long long magnitude = units < 0 ? 0ULL - static_cast<unsigned long long>(units) : units;
    // The units' digits, after zeros enough for one integer digit: the
    // integer part, then the decimals less their trailing zeros.
    constexpr int Padding = 5;
    std::array<char, 32> digits{};
    std::fill_n(digits.data(), Padding, '0');
    const char* const end = std::to_chars(digits.data() + Padding, digits.data() + digits.size(), magnitude).ptr;
    const char* const point = end - decimals;
    const char* const first = std::min<const char*>(point - 1, digits.data() + Padding);
    const char* last = end;
    while (last > point && last[-1] == '0') --last;
    if (units < 0) text += '-'; // never "-0": zero units have no sign
    text.append(first, point);
    if (last > point) {
        text += '.';
        text.append(point, last);
    }
}

std::string pdfNumber(double value, int decimals) {
    std::string text;
    appendPdfNumber(text, value, decimals);
    return text;
}

void PdfContent::numbers(std::initializer_list<double> values, int decimals) {
    for (const double value : values) {
        appendPdfNumber(bytes_, value, decimals);
        bytes_ += ' ';
    }
}

void PdfContent::op(std::string_view op) {
    bytes_ += op;
    bytes_ += '\n';
}

void PdfContent::fillColour(const QColor& colour) {
    const QRgb rgb = colour.rgb();
    if (state_.fill == rgb) return;
    // Black and white are the same in grey, in fewer bytes: a statement
    // page changes between them twice for every cell.
    if (rgb == qRgb(0, 0, 0) || rgb == qRgb(255, 255, 255)) {
        numbers({qRed(rgb) / 255.0});
        op("g");
    } else {
        numbers({qRed(rgb) / 255.0, qGreen(rgb) / 255.0, qBlue(rgb) / 255.0});
        op("rg");
    }
    state_.fill = rgb;
}

void PdfContent::strokeGrey(double grey) {
    if (state_.stroke == grey) return;
    numbers({grey});
    op("G");
    state_.stroke = grey;
}

void PdfContent::lineWidth(double points) {
    if (state_.width == points) return;
    numbers({points});
    op("w");
    state_.width = points;
}

void PdfContent::lineJoin(Join join) {
    if (state_.join == join) return;
    op(join == Join::Round ? "1 j" : "0 j");
    state_.join = join;
}

void PdfContent::rectangle(const RectMm& box) {
    numbers({xPt(box.left), y(box.bottom()), xPt(box.width), box.height * PointsPerMm}, BoxDecimals);
    op("re");
    // A second rectangle makes a path this does not follow.
    path_ = path_ ? std::nullopt : std::optional(box);
}

void PdfContent::fillRectangle(const RectMm& box, const QColor& colour) {
    if (ground_ && ground_->colour == colour.rgb() && within(box, ground_->box)) return;
    fillColour(colour);
    rectangle(box);
    fill();
}

void PdfContent::fill() {
    op("f");
    const std::optional<RectMm> filled = std::exchange(path_, std::nullopt);
    painted();
    if (filled && state_.fill) ground_ = Ground{*filled, *state_.fill};
}

void PdfContent::fillAndStroke() {
    op("B");
    const std::optional<RectMm> filled = std::exchange(path_, std::nullopt);
    painted();
    const double reachMm = state_.width.value_or(1.0) / 2 / PointsPerMm + OutlineDotMm;
    if (filled && state_.fill) ground_ = Ground{inset(*filled, reachMm), *state_.fill};
}

void PdfContent::stroke() {
    op("S");
    path_.reset();
    painted();
}

void PdfContent::clip() {
    op("W n");
    path_.reset();
}

void PdfContent::painted() { ground_.reset(); }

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
    painted();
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

double PdfContent::y(double mm) const { return yPt(mm) - double(originUnits_) / TextUnitsPerPoint; }

// A text object starts its line matrix at the origin.
void PdfContent::beginText() {
    op("BT");
    lineX_ = 0;
    lineY_ = 0;
}

void PdfContent::endText() { op("ET"); }

void PdfContent::font(std::string_view name, double size) {
    if (state_.font && state_.font->first == name && state_.font->second == size) return;
    bytes_ += '/';
    bytes_ += name;
    bytes_ += ' ';
    numbers({size});
    op("Tf");
    state_.font.emplace(std::string(name), size);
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

void PdfContent::showGlyphs(std::string_view glyphs) {
    bytes_ += '(';
    bytes_ += glyphs;
    op(") Tj");
    painted();
}

void PdfContent::showAdjusted(std::string_view array) {
    bytes_ += '[';
    bytes_ += array;
    op("] TJ");
    painted();
}

void PdfContent::raw(std::string_view operators) { bytes_ += operators; }

} // namespace slipforge::docframe::pdf
