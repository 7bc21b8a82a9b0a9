#pragma once

#include "Band.h"
#include "DocumentInfo.h"
#include "Fill.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace slipforge::docframe {

// A banded report on the A4 page of Units.h. Subclasses lay out their bands in
// the constructor and fill them in from BeforePrint; the report prints its page
// header on every page, its title once, its sub-details in layout order (each
// once even when empty) and its page footer on every page, the last included.
class Report {
public:
    Report() = default;
    virtual ~Report() = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Any kind but SubDetail, which addSubDetail adds.
    Band* addBand(BandKind kind, QString name, double heightMm);
    // Header and footer bands must have been added as GroupHeader / GroupFooter.
    SubDetailBand* addSubDetail(QString name, double heightMm, Band* headerBand, Band* footerBand);

    // Bands in layout order.
    const std::vector<std::unique_ptr<Band>>& bands() const { return bands_; }
    Band* band(const QString& name) const;
    Element* element(const QString& name) const;

    // Set by the fill-in, read by PDF output when its first page arrives.
    DocumentInfo info;

    // Runs at the start of every generation (the fill-in): gives the
    // generation its values; clearing the flag prints nothing.
    std::function<void(Fill& fill, bool& printReport)> BeforePrint;
    // Runs after a generation that went to the printer, never after a preview.
    std::function<void()> AfterPrint;

private:
    std::vector<std::unique_ptr<Band>> bands_;
};

} // namespace slipforge::docframe
