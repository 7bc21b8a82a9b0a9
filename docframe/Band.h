#pragma once

#include "Elements.h"

#include <functional>
#include <memory>
#include <vector>

namespace slipforge::docframe {

class Fill;

enum class BandKind { PageHeader, Title, ColumnHeader, GroupHeader, SubDetail, GroupFooter, PageFooter };

// A horizontal strip across the printable width, with elements at fixed places.
class Band {
public:
    Band(BandKind kind, QString name, double heightMm) : height(heightMm), kind_(kind), name_(std::move(name)) {}
    virtual ~Band() = default;
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind kind() const { return kind_; }
    const QString& name() const { return name_; }

    Label* addLabel(QString name, RectMm box, FontSpec font, Align alignment, Sizing sizing, QString caption,
                    QColor background = Qt::white);
    Shape* addShape(QString name, RectMm box, QColor fill = Qt::white);
    Picture* addPicture(QString name, RectMm box, PictureFit fit);
    // Shows `column` of the band's current row; only sub-detail bands have rows.
    DataText* addDataText(QString name, RectMm box, FontSpec font, Align alignment, std::string column);

    // Elements in layout order, which is also painting order.
    const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }

    double height;
    bool forceNewPage = false;
    // The language of the band's texts, as a BCP 47 tag, when it is not the
    // document's Chinese: "en" for the certificates' English section.
    QString language;
    // Runs each time the band is about to print, with the generation's values;
    // clearing the flag skips the band.
    std::function<void(const Band& band, const Fill& fill, bool& printBand)> BeforePrint;

private:
    template <class T, class... Args>
    T* add(Args&&... args);

    BandKind kind_;
    QString name_;
    std::vector<std::unique_ptr<Element>> elements_;
};

// A band printed once for each row the fill gives it, between its header and
// footer bands; once with empty data texts when it has no row.
class SubDetailBand : public Band {
public:
    SubDetailBand(QString name, double heightMm) : Band(BandKind::SubDetail, std::move(name), heightMm) {}

    Band* headerBand = nullptr;
    Band* footerBand = nullptr;
};

} // namespace slipforge::docframe
