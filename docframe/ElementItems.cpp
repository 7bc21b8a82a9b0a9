/*
 * Turns a band's elements into page items placed on the paper. An element's box is first shifted
 * by its band's corner, then a builder chosen by the element's kind lays out its text or places
 * its picture, and the structure is added at the end, in one place for every kind. The values
 * printed come from the fill and the row source; the elements are only read.
 */
#include "ElementItems.h"

#include "TextLayout.h"
#include "Units.h"

namespace slipforge::docframe {

namespace {

PageItem textItem(PageItem::Kind kind, const Element& element, const FontSpec& font, Align alignment, QColor background,
                  QString text, TextBlock block) {
    PageItem item;
    item.kind = kind;
    item.name = element.name();
    // The box is the one the layout returned, not the element's own.
    item.box = block.box;
    item.background = background;
    item.font = font;
    item.alignment = alignment;
    item.text = std::move(text);
    item.lines = std::move(block.lines);
    return item;
}

PageItem labelItem(const Label& label, const QString& caption, const RectMm& box) {
    if (label.sizing() == Sizing::Fixed)
        return textItem(PageItem::Kind::Label, label, label.font(), label.alignment(), label.background(), caption,
                        layoutFixed(caption, label.font(), label.alignment(), box));
    TextBlock block = layoutAutoSized(caption, label.font(), label.alignment(), box);
    // The item must carry the font returned here, not the label's own, to match the block it is
    // stored with. Fixed labels never come this far and keep their font.
    const FontSpec font = condenseToFit(block, caption, label.font(), PageGeometry::ContentRight);
    return textItem(PageItem::Kind::Label, label, font, label.alignment(), label.background(), caption,
                    std::move(block));
}

PageItem dataTextItem(const DataText& dataText, const RowSource* rows, const RectMm& box) {
    // Without rows, or with the rows at their end, the text is empty but the item is still made.
    QString text = rows && !rows->atEnd() ? rows->text(dataText.column()) : QString();
    TextBlock block = layoutFixed(text, dataText.font(), dataText.alignment(), box);
    return textItem(PageItem::Kind::DataText, dataText, dataText.font(), dataText.alignment(), Qt::white,
                    std::move(text), std::move(block));
}

PageItem shapeItem(const Shape& shape, const RectMm& box) {
    PageItem item;
    item.kind = PageItem::Kind::Shape;
    item.name = shape.name();
    item.box = box;
    item.background = shape.fill();
    return item;
}

// A centred picture keeps its natural size even when it exceeds the box, and then overhangs both
// sides equally: 30 mm wide in a 20 mm box at left 50, it starts at 50 + (20 - 30) / 2 = 45.
RectMm imageRect(const QImage& image, PictureFit fit, const RectMm& box) {
    if (fit == PictureFit::Stretch) return box;
    const double width = image.width() * MmPerDesignPixel;
    const double height = image.height() * MmPerDesignPixel;
    return {box.left + (box.width - width) / 2, box.top + (box.height - height) / 2, width, height};
}

PageItem pictureItem(const Picture& picture, std::shared_ptr<const QImage> image, const RectMm& box) {
    PageItem item;
    item.kind = PageItem::Kind::Picture;
    item.name = picture.name();
    item.box = box;
    if (image) {
        // Worked out before the move below, which leaves `image` null.
        item.imageRect = imageRect(*image, picture.fit(), box);
        item.image = std::move(image);
    }
    return item;
}

PageItem itemOf(const Element& element, const Fill& fill, const RowSource* rows, const RectMm& box) {
    // The casts are unchecked, so each relies on kind() naming the element's real class.
    switch (element.kind()) {
    case ElementKind::Label: {
        const auto& label = static_cast<const Label&>(element);
        return labelItem(label, fill.caption(label), box);
    }
    case ElementKind::DataText: return dataTextItem(static_cast<const DataText&>(element), rows, box);
    case ElementKind::Shape: return shapeItem(static_cast<const Shape&>(element), box);
    case ElementKind::Picture: {
        const auto& picture = static_cast<const Picture&>(element);
        return pictureItem(picture, fill.image(picture), box);
    }
    }
    return {};
}

} // namespace

PageItem bandBackgroundItem(const Band& band, double left, double top) {
    PageItem item;
    item.kind = PageItem::Kind::BandBackground;
    item.name = band.name();
    item.box = {left, top, PageGeometry::BandWidth, band.height()};
    item.background = Qt::white;
    return item;
}

PageItem elementItem(const Element& element, const Fill& fill, const RowSource* rows, double left, double top) {
    // The box is asked of the fill rather than the element, and is relative to the band until
    // translated: 10 mm into a band at 15 mm is 25 mm on the paper.
    PageItem item = itemOf(element, fill, rows, fill.box(element).translated(left, top));
    item.structure = element.structure();
    return item;
}

} // namespace slipforge::docframe
