#pragma once

#include "DocumentInfo.h"
#include "Elements.h"
#include "FontSpec.h"
#include "Units.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace slipforge::docframe {

// One line of text placed on the page: x is its left edge, baseline its
// baseline, width its measured advance, all in millimetres from the paper's
// top-left corner.
struct TextLine {
    QString text;
    double x = 0;
    double baseline = 0;
    double width = 0;
};

// One painted thing on a generated page, in paper millimetres. Generation has
// already decided every position, size and line break; painters only draw.
struct PageItem {
    enum class Kind { BandBackground, Label, DataText, Shape, Picture };

    Kind kind = Kind::Label;
    QString name; // the element's or band's name
    RectMm box;   // as printed (an auto-sized label's grown box)

    // Label, DataText: the box is filled with `background`, then the lines drawn
    // in `font` (Fonts::qfont), each with its left end at x on its baseline;
    // lines that would not fit the box have already been left out.
    // Shape: filled with `background`, outlined with a black hairline.
    // BandBackground: filled with `background` (white).
    QColor background = Qt::white;
    FontSpec font;
    Align alignment = Align::Left;
    QString text;                // the whole text, for dumps and tests
    std::vector<TextLine> lines; // the lines that print

    // Picture: the image drawn into `imageRect`, clipped to `box`. An empty
    // picture still has its item, with no image, and prints nothing.
    std::shared_ptr<const QImage> image;
    RectMm imageRect;

    // For a tagged PDF: the element's place in the document's structure (an
    // artifact for band backgrounds), which printing of a band the item belongs
    // to (counted from 1 through the generation; a table row is one, and a
    // paragraph never spans two), and its band's language when that is not
    // the document's. Page dumps leave these out.
    Structure structure;
    int bandPrinting = 0;
    QString language;
};

struct Page {
    int number = 0;              // from 1
    std::vector<PageItem> items; // in painting order
};

// Receives generated pages one at a time, so that long reports never hold
// more than the page being written.
class PageSink {
public:
    virtual ~PageSink() = default;
    // Once a generation's fill-in has run, before its first page: what the
    // document tells a reader about itself, with the customer's name (Fill::info).
    virtual void begin(const DocumentInfo& /*info*/) {}
    virtual void addPage(Page page) = 0;
    // The same, for a sink that only reads the page: the caller keeps it and
    // frees it on its own thread. A sink that keeps pages is given a copy.
    virtual void writePage(const Page& page) { addPage(page); }
};

// A sink that keeps every page, for the preview, tests and dumps.
class PageCollector : public PageSink {
public:
    void addPage(Page page) override { pages.push_back(std::move(page)); }
    std::vector<Page> pages;
};

} // namespace slipforge::docframe
