#pragma once

namespace slipforge::docframe {

// Layouts were drawn at 96 pixels per inch; positions are kept in millimetres.
// A picture shown at its natural size is laid out at 96 dpi too, one image
// pixel a design pixel, as it appeared in the layout.
constexpr double MmPerDesignPixel = 25.4 / 96.0;
constexpr double mmFromPx(double designPixels) { return designPixels * MmPerDesignPixel; }
constexpr double MmPerPoint = 25.4 / 72.0;

struct RectMm {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
    RectMm translated(double dx, double dy) const { return {left + dx, top + dy, width, height}; }
};

// The one page of every document: A4 portrait with fixed margins.
struct PageGeometry {
    static constexpr double PaperWidth = 210.0;
    static constexpr double PaperHeight = 297.0;
    static constexpr double MarginTop = 10.0;
    static constexpr double MarginBottom = 10.0;
    static constexpr double MarginLeft = 5.0;
    static constexpr double MarginRight = 5.0;
    static constexpr double ContentBottom = PaperHeight - MarginBottom; // 287 mm
    static constexpr double BandWidth = PaperWidth - MarginLeft - MarginRight;
    static constexpr double ContentRight = PaperWidth - MarginRight; // 205 mm
};

} // namespace slipforge::docframe
