/*
 * Keeps a report's bands in the order they were added and finds bands and elements by name.
 */
#include "Report.h"

#include <cassert>

namespace slipforge::docframe {

Band* Report::addBand(BandKind kind, QString name, double heightMm) {
    assert(kind != BandKind::SubDetail && "sub-details are added with addSubDetail");
    auto band = std::make_unique<Band>(kind, std::move(name), heightMm);
    // Taken before the move empties the owner. The band lives on the heap, so the pointer stays
    // valid as the vector grows.
    Band* added = band.get();
    bands_.push_back(std::move(band));
    return added;
}

SubDetailBand* Report::addSubDetail(QString name, double heightMm, const Band* headerBand, const Band* footerBand) {
    // Either band may be null, for a sub-detail without a header or footer.
    assert(!headerBand || headerBand->kind() == BandKind::GroupHeader);
    assert(!footerBand || footerBand->kind() == BandKind::GroupFooter);
    auto band = std::make_unique<SubDetailBand>(std::move(name), heightMm, headerBand, footerBand);
    SubDetailBand* added = band.get();
    bands_.push_back(std::move(band));
    return added;
}

const Band* Report::band(const QString& name) const {
    for (const auto& band : bands_)
        if (band->name() == name) return band.get();
    return nullptr;
}

// Searches in layout order, so the first of several equal names wins; null when none matches.
const Element* Report::element(const QString& name) const {
    for (const auto& band : bands_)
        for (const auto& element : band->elements())
            if (element->name() == name) return element.get();
    return nullptr;
}

} // namespace slipforge::docframe
