#pragma once

#include "Elements.h"

#include <functional>
#include <memory>
#include <vector>

namespace slipforge::job { class DetailTable; }

namespace slipforge::docframe {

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
    DataText* addDataText(QString name, RectMm box, FontSpec font, Align alignment);

    // Elements in layout order, which is also painting order.
    const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }

    double height;
    bool forceNewPage = false;
    // Runs each time the band is about to print; clearing the flag skips the band.
    std::function<void(Band& band, bool& printBand)> BeforePrint;

private:
    template <class T, class... Args> T* add(Args&&... args);

    BandKind kind_;
    QString name_;
    std::vector<std::unique_ptr<Element>> elements_;
};

// A band printed once for each row of its data set, between its header and
// footer bands; once with empty data texts when the data set has no row.
class SubDetailBand : public Band {
public:
    SubDetailBand(QString name, double heightMm) : Band(BandKind::SubDetail, std::move(name), heightMm) {}

    Band* headerBand = nullptr;
    Band* footerBand = nullptr;
    job::DetailTable* dataSet = nullptr;
};

} // namespace slipforge::docframe
