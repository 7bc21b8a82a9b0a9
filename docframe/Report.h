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
//
// The layout is the subclass's alone: only it can add bands, and only while it
// holds the bands it added can it add elements to them or set them. Everything
// else sees the bands as const, and a generation's values live in its Fill.
class Report {
public:
    virtual ~Report() = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Bands in layout order.
    const std::vector<std::unique_ptr<const Band>>& bands() const { return bands_; }
    const Band* band(const QString& name) const;
    const Element* element(const QString& name) const;

    // What the document is, whoever it is for: the information every
    // generation's Fill starts from.
    const DocumentInfo& info() const { return info_; }

    // Runs at the start of every generation (the fill-in): gives the
    // generation its values; clearing the flag prints nothing.
    std::function<void(Fill& fill, bool& printReport)> BeforePrint;
    // Runs after a generation that went to the printer, never after a preview.
    std::function<void()> AfterPrint;

protected:
    Report() = default;

    // Any kind but SubDetail, which addSubDetail adds.
    Band* addBand(BandKind kind, QString name, double heightMm);
    // Header and footer bands must have been added as GroupHeader / GroupFooter.
    SubDetailBand* addSubDetail(QString name, double heightMm, const Band* headerBand, const Band* footerBand);
    void setInfo(DocumentInfo info) { info_ = std::move(info); }

private:
    std::vector<std::unique_ptr<const Band>> bands_;
    DocumentInfo info_;
};

} // namespace slipforge::docframe
