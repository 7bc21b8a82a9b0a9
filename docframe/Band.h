#pragma once

#include "Elements.h"

#include <functional>
#include <memory>
#include <vector>

namespace slipforge::docframe {

class Fill;

enum class BandKind { PageHeader, Title, ColumnHeader, GroupHeader, SubDetail, GroupFooter, PageFooter };

// A horizontal strip across the printable width, with elements at fixed places.
// Its report lays it out (Report::addBand) and hands it on only as const: the
// adding and setting functions are for the layout alone.
class Band {
public:
    // Runs each time the band is about to print, with the generation's values;
    // clearing the flag skips the band.
    using BeforePrint = std::function<void(const Band& band, const Fill& fill, bool& printBand)>;

    Band(BandKind kind, QString name, double heightMm) : kind_(kind), name_(std::move(name)), height_(heightMm) {}
    virtual ~Band() = default;
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind kind() const { return kind_; }
    const QString& name() const { return name_; }
    double height() const { return height_; }
    bool forceNewPage() const { return forceNewPage_; }
    // The language of the band's texts, as a BCP 47 tag, when it is not the
    // document's Chinese: "en" for the certificates' English section.
    const QString& language() const { return language_; }
    // Whether the band prints this time; true when it has no BeforePrint.
    bool printsWith(const Fill& fill) const;
    // Elements in layout order, which is also painting order.
    const std::vector<std::unique_ptr<const Element>>& elements() const { return elements_; }

    ElementSetup<Label> addLabel(QString name, RectMm box, FontSpec font, Align alignment, Sizing sizing,
                                 QString caption, QColor background = Qt::white);
    ElementSetup<Shape> addShape(QString name, RectMm box, QColor fill = Qt::white);
    ElementSetup<Picture> addPicture(QString name, RectMm box, PictureFit fit);
    // Shows `column` of the band's current row; only sub-detail bands have rows.
    ElementSetup<DataText> addDataText(QString name, RectMm box, FontSpec font, Align alignment, std::string column);

    // Starts a new page unless it is the report's title.
    void setForceNewPage() { forceNewPage_ = true; }
    void setLanguage(QString language) { language_ = std::move(language); }
    void setBeforePrint(BeforePrint handler) { beforePrint_ = std::move(handler); }

private:
    template <class T, class... Args>
    ElementSetup<T> add(Args&&... args);

    BandKind kind_;
    QString name_;
    double height_;
    bool forceNewPage_ = false;
    QString language_;
    BeforePrint beforePrint_;
    std::vector<std::unique_ptr<const Element>> elements_;
};

// A band printed once for each row the fill gives it, between its header and
// footer bands; once with empty data texts when it has no row.
class SubDetailBand : public Band {
public:
    SubDetailBand(QString name, double heightMm, const Band* headerBand, const Band* footerBand)
        : Band(BandKind::SubDetail, std::move(name), heightMm), headerBand_(headerBand), footerBand_(footerBand) {}

    const Band* headerBand() const { return headerBand_; }
    const Band* footerBand() const { return footerBand_; }

private:
    const Band* headerBand_;
    const Band* footerBand_;
};

} // namespace slipforge::docframe
