/*
 * Builds a band's elements and decides whether the band prints. The public adders all go through
 * one template, which creates the element, hands its ownership to the band and returns a handle
 * with which the layout finishes it.
 */
#include "Band.h"

namespace slipforge::docframe {

// The flag starts true, so a handler that leaves it alone lets the band print.
bool Band::printsWith(const Fill& fill) const {
    bool print = true;
    if (beforePrint_) beforePrint_(*this, fill, print);
    return print;
}

template <class T, class... Args>
ElementSetup<T> Band::add(Args&&... args) {
    auto element = std::make_unique<T>(std::forward<Args>(args)...);
    // Bound before the move below, which empties the pointer; the element itself stays put on the
    // heap.
    T& added = *element;
    elements_.push_back(std::move(element));
    return ElementSetup<T>(added);
}

ElementSetup<Label> Band::addLabel(QString name, RectMm box, FontSpec font, Align alignment, Sizing sizing,
                                   QString caption, QColor background) {
    return add<Label>(std::move(name), box, std::move(font), alignment, sizing, std::move(caption), background);
}

ElementSetup<Shape> Band::addShape(QString name, RectMm box, QColor fill) {
    return add<Shape>(std::move(name), box, fill);
}

ElementSetup<Picture> Band::addPicture(QString name, RectMm box, PictureFit fit) {
    return add<Picture>(std::move(name), box, fit);
}

ElementSetup<DataText> Band::addDataText(QString name, RectMm box, FontSpec font, Align alignment, std::string column) {
    return add<DataText>(std::move(name), box, std::move(font), alignment, std::move(column));
}

} // namespace slipforge::docframe
