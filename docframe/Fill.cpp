/*
 * Keeps one generation's values in maps keyed by the address of the layout object, so an object
 * must stay where it is while the fill is in use. Setting a value again replaces the earlier one.
 * A lookup without an entry gives the layout's own value, or null for rows and images.
 */
#include "Fill.h"

namespace slipforge::docframe {

void Fill::setCaption(const Label& label, QString caption) { captions_[&label] = std::move(caption); }

void Fill::setTopPx(const Element& element, double designPixels) { topsMm_[&element] = mmFromPx(designPixels); }

void Fill::setRows(const SubDetailBand& band, std::shared_ptr<RowSource> rows) { rows_[&band] = std::move(rows); }

void Fill::setImage(const Picture& picture, std::shared_ptr<const QImage> image) {
    images_[&picture] = std::move(image);
}

const QString& Fill::caption(const Label& label) const {
    const auto found = captions_.find(&label);
    return found == captions_.end() ? label.caption() : found->second;
}

RectMm Fill::box(const Element& element) const {
    RectMm box = element.box();
    if (const auto found = topsMm_.find(&element); found != topsMm_.end()) box.top = found->second;
    return box;
}

RowSource* Fill::rows(const SubDetailBand& band) const {
    const auto found = rows_.find(&band);
    return found == rows_.end() ? nullptr : found->second.get();
}

std::shared_ptr<const QImage> Fill::image(const Picture& picture) const {
    const auto found = images_.find(&picture);
    // A stored null pointer or null QImage also counts as no image, so callers need test only the
    // returned pointer.
    if (found == images_.end() || !found->second || found->second->isNull()) return nullptr;
    return found->second;
}

} // namespace slipforge::docframe
