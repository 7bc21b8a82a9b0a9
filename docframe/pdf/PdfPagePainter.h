#pragma once

#include "../FontFaces.h"
#include "../Page.h"
#include "PdfContent.h"
#include "PdfFonts.h"
#include "PdfImages.h"

#include <map>
#include <string>

namespace slipforge::docframe::pdf {

// The resources one page's content stream names.
struct PageResources {
    std::map<std::string, ObjectRef> fonts;
    std::map<std::string, ObjectRef> xobjects;

    PdfDictionary dictionary() const;
};

// Turns page items into content-stream operators, exactly where the layout
// placed them: each text line starts at its (x, baseline) and every glyph
// advances by the width the layout measured for its character, whatever the
// size and horizontal scale.
class PdfPagePainter {
public:
    PdfPagePainter(FontFaces& faces, PdfFonts& fonts, PdfImages& images)
        : faces_(faces), fonts_(fonts), images_(images) {}

    void paint(const PageItem& item, PdfContent& content, PageResources& resources);

private:
    void paintText(const PageItem& item, PdfContent& content, PageResources& resources);
    void paintLine(const PageItem& item, const TextLine& line, PdfContent& content, PageResources& resources);
    void paintShape(const PageItem& item, PdfContent& content);
    void paintPicture(const PageItem& item, PdfContent& content, PageResources& resources);

    FontFaces& faces_;
    PdfFonts& fonts_;
    PdfImages& images_;
};

} // namespace slipforge::docframe::pdf
