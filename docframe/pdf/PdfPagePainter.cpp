#include "PdfPagePainter.h"

#include "../CodePoints.h"
#include "../Fonts.h"

#include <array>
#include <cmath>

namespace slipforge::docframe::pdf {

namespace {

// Below this many thousandths of an em, a glyph's width in the W array and
// the layout's advance are the same (adjustments keep four decimals).
constexpr double SameAdvance = 0.0005;

bool sameRect(const RectMm& a, const RectMm& b) {
    constexpr double tolerance = 1e-6;
    return std::abs(a.left - b.left) < tolerance && std::abs(a.top - b.top) < tolerance &&
           std::abs(a.width - b.width) < tolerance && std::abs(a.height - b.height) < tolerance;
}

void fillBox(const RectMm& box, const QColor& colour, PdfContent& content) {
    if (colour.alpha() != 0) content.fillRectangle(box, colour);
}

// Glyphs of one font shown from one point: their ids, two bytes each in a
// string (half the bytes of hexadecimal), broken by position adjustments
// wherever a glyph's W width is not the layout's advance.
struct Run {
    const PdfFonts::Font* font = nullptr;
    double xMm = 0;
    std::string array;   // a TJ array's contents
    std::string pending; // glyph ids not yet in `array`, as a string's escaped contents
    bool adjusted = false;

    void add(std::uint32_t glyph, double adjustment) {
        const std::array<char, 2> id{char(glyph >> 8), char(glyph & 0xFF)};
        appendStringContents(pending, {id.data(), id.size()});
        if (std::abs(adjustment) < SameAdvance) return;
        array += '(' + pending + ") " + pdfNumber(adjustment) + ' ';
        pending.clear();
        adjusted = true;
    }
    void show(PdfContent& content, double size, double baselineMm) const {
        if (!font) return;
        content.font(font->resourceName, size);
        content.lineStart(xMm, baselineMm);
        if (!adjusted)
            content.showGlyphs(pending);
        else
            content.showAdjusted(pending.empty() ? array : array + '(' + pending + ')');
    }
};

} // namespace

PdfDictionary PageResources::dictionary() const {
    PdfDictionary resources;
    const auto add = [&](const char* key, const std::map<std::string, ObjectRef>& named) {
        if (named.empty()) return;
        PdfDictionary dictionary;
        for (const auto& [name, object] : named) dictionary.set(name, pdfReference(object));
        resources.set(key, dictionary.text());
    };
    add("Font", fonts);
    add("XObject", xobjects);
    return resources;
}

void PdfPagePainter::paint(const PageItem& item, PdfContent& content, PageResources& resources) {
    switch (item.kind) {
    case PageItem::Kind::BandBackground: fillBox(item.box, item.background, content); break;
    case PageItem::Kind::Label:
    case PageItem::Kind::DataText:
        fillBox(item.box, item.background, content);
        paintText(item, content, resources);
        break;
    case PageItem::Kind::Shape: paintShape(item, content); break;
    case PageItem::Kind::Picture: paintPicture(item, content, resources); break;
    }
}

// Every setting the text relies on is made here, whatever painted before:
// the content leaves out those already in force.
void PdfPagePainter::paintText(const PageItem& item, PdfContent& content, PageResources& resources) {
    if (item.lines.empty()) return;
    const double strokeMm = Fonts::boldStrokeMm(item.font);
    content.fillColour(Qt::black);
    if (strokeMm > 0) {
        // Bold drawn as the outline stroked over the fill: the line width is
        // in user space, whatever the font size.
        content.strokeGrey(0);
        content.lineWidth(strokeMm * PointsPerMm);
        content.lineJoin(PdfContent::Join::Round);
    }
    content.beginText();
    content.strokedText(strokeMm > 0);
    content.horizontalScale(item.font.stretch);
    for (const TextLine& line : item.lines) paintLine(item, line, content, resources);
    content.endText();
}

void PdfPagePainter::paintLine(const PageItem& item, const TextLine& line, PdfContent& content,
                               PageResources& resources) {
    const Fonts::Metrics metrics = Fonts::metrics(item.font);
    // An advance in the layout's millimetres, as thousandths of the unscaled em.
    const double thousandthsPerMm = 1000.0 / (item.font.pointSize * MmPerPoint * item.font.stretch / 100.0);
    Run run;
    double xMm = line.x;
    forEachCodePoint(line.text, [&](char32_t character) {
        const double advanceMm = metrics.advanceMm(character);
        const FontFaces::Glyph glyph = faces_.glyph(item.font, character);
        if (glyph.face) {
            const PdfFonts::Font& font = fonts_.font(*glyph.face);
            if (run.font != &font) {
                run.show(content, item.font.pointSize, line.baseline);
                run = Run{&font, xMm, {}, {}, false};
                resources.fonts.emplace(font.resourceName, font.dictionary);
            }
            const double advance = advanceMm * thousandthsPerMm;
            const double width = fonts_.useGlyph(*glyph.face, glyph.id, character, advance);
            run.add(glyph.id, width - advance);
        }
        xMm += advanceMm;
    });
    run.show(content, item.font.pointSize, line.baseline);
}

void PdfPagePainter::paintShape(const PageItem& item, PdfContent& content) {
    // Width 0 is the thinnest line the device can draw, one of its dots:
    // what Qt's cosmetic pen draws on paper and screen.
    const bool filled = item.background.alpha() != 0;
    if (filled) content.fillColour(item.background);
    content.strokeGrey(0);
    content.lineWidth(0);
    content.lineJoin(PdfContent::Join::Miter);
    content.rectangle(item.box);
    if (filled)
        content.fillAndStroke();
    else
        content.stroke();
}

void PdfPagePainter::paintPicture(const PageItem& item, PdfContent& content, PageResources& resources) {
    if (!item.image || item.image->isNull()) return;
    // A bitmap stretched over its box is resampled smoothly, as on screen.
    const PdfImages::Image& image = images_.image(*item.image, sameRect(item.imageRect, item.box));
    resources.xobjects.emplace(image.resourceName, image.xobject);
    content.save();
    content.rectangle(item.box);
    content.clip();
    content.drawImage(image.resourceName, item.imageRect);
    content.restore();
}

} // namespace slipforge::docframe::pdf
