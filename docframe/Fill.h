#pragma once

#include "Band.h"
#include "DocumentInfo.h"
#include "RowSource.h"

#include <QImage>
#include <QString>

#include <memory>
#include <unordered_map>

namespace slipforge::docframe {

// The values a fill-in gives one generation: captions, positions the fill-in
// decides, the rows of each sub-detail, the pictures and what the document
// tells a PDF reader about itself. The layout itself is never changed, so what
// the fill-in leaves alone prints as laid out, and a second generation starts
// from the same layout as the first.
class Fill {
public:
    // `info` is the document's own, which the fill-in may name the customer in.
    explicit Fill(DocumentInfo info = {}) : info_(std::move(info)) {}

    void setInfo(DocumentInfo info) { info_ = std::move(info); }
    void setCaption(const Label& label, QString caption);
    // Positions decided at run time are given in design pixels.
    void setTopPx(const Element& element, double designPixels);
    void setRows(const SubDetailBand& band, std::shared_ptr<RowSource> rows);
    void setImage(const Picture& picture, std::shared_ptr<const QImage> image);

    const DocumentInfo& info() const { return info_; }
    const QString& caption(const Label& label) const;
    RectMm box(const Element& element) const;
    // Null when the fill-in gave the band no rows.
    RowSource* rows(const SubDetailBand& band) const;
    // Null when the fill-in gave the picture no image, or an empty one.
    std::shared_ptr<const QImage> image(const Picture& picture) const;

private:
    DocumentInfo info_;
    std::unordered_map<const Label*, QString> captions_;
    std::unordered_map<const Element*, double> topsMm_;
    std::unordered_map<const SubDetailBand*, std::shared_ptr<RowSource>> rows_;
    std::unordered_map<const Picture*, std::shared_ptr<const QImage>> images_;
};

} // namespace slipforge::docframe
