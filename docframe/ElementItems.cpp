#include "ElementItems.h"

#include "TextLayout.h"

namespace slipforge::docframe {

namespace {

constexpr double MmPerImagePixel = 25.4 / 96.0;

PageItem textItem(PageItem::Kind kind, const Element& element, const FontSpec& font, Align alignment,
                  QColor background, QString text, TextBlock block) {
    PageItem item;
    item.kind = kind;
    item.name = element.name();
    item.box = block.box;
    item.background = background;
    item.font = font;
    item.alignment = alignment;
    item.text = std::move(text);
    item.lines = std::move(block.lines);
    return item;
}

PageItem labelItem(const Label& label, const RectMm& box) {
    if (label.sizing == Sizing::Fixed)
        return textItem(PageItem::Kind::Label, label, label.font, label.alignment, label.background, label.caption,
                        layoutFixed(label.caption, label.font, label.alignment, box));
    TextBlock block = layoutAutoSized(label.caption, label.font, label.alignment, box);
    const FontSpec font = condenseToFit(block, label.caption, label.font, PageGeometry::ContentRight);
    return textItem(PageItem::Kind::Label, label, font, label.alignment, label.background, label.caption,
                    std::move(block));
}

PageItem dataTextItem(const DataText& dataText, const RectMm& box, bool blankData) {
    QString text = blankData ? QString() : dataText.text();
    TextBlock block = layoutFixed(text, dataText.font, dataText.alignment, box);
    return textItem(PageItem::Kind::DataText, dataText, dataText.font, dataText.alignment, Qt::white,
                    std::move(text), std::move(block));
}

PageItem shapeItem(const Shape& shape, const RectMm& box) {
    PageItem item;
    item.kind = PageItem::Kind::Shape;
    item.name = shape.name();
    item.box = box;
    item.background = shape.fill;
    return item;
}

RectMm imageRect(const QImage& image, PictureFit fit, const RectMm& box) {
    if (fit == PictureFit::Stretch) return box;
    const double width = image.width() * MmPerImagePixel;
    const double height = image.height() * MmPerImagePixel;
    return {box.left + (box.width - width) / 2, box.top + (box.height - height) / 2, width, height};
}

PageItem pictureItem(const Picture& picture, const RectMm& box) {
    PageItem item;
    item.kind = PageItem::Kind::Picture;
    item.name = picture.name();
    item.box = box;
    if (picture.image() && !picture.image()->isNull()) {
        item.image = picture.image();
        item.imageRect = imageRect(*item.image, picture.fit, box);
    }
    return item;
}

} // namespace

PageItem bandBackgroundItem(const Band& band, double left, double top) {
    PageItem item;
    item.kind = PageItem::Kind::BandBackground;
    item.name = band.name();
    item.box = {left, top, PageGeometry::BandWidth, band.height};
    item.background = Qt::white;
    return item;
}

PageItem elementItem(const Element& element, double left, double top, bool blankData) {
    const RectMm box = element.box.translated(left, top);
    switch (element.kind()) {
    case ElementKind::Label: return labelItem(static_cast<const Label&>(element), box);
    case ElementKind::DataText: return dataTextItem(static_cast<const DataText&>(element), box, blankData);
    case ElementKind::Shape: return shapeItem(static_cast<const Shape&>(element), box);
    case ElementKind::Picture: return pictureItem(static_cast<const Picture&>(element), box);
    }
    return {};
}

} // namespace slipforge::docframe
