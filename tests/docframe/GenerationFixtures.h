#pragma once

// Small reports for the generation tests, and a compact picture of where the
// bands landed: "1: ph@10 row@30 pf@260 | 2: ..." lists each page's bands
// by name and top (mm from the paper's top edge), in printing order.

#include "NumberedRows.h"
#include "docframe/Generator.h"
#include "docframe/Page.h"
#include "docframe/Report.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace slipforge::docframe::testing {

using slipforge::testing::NumberedRows;

inline std::shared_ptr<NumberedRows> tableOfRows(int rows) { return std::make_shared<NumberedRows>(rows, "r"); }

inline QString bandsOnPages(const std::vector<Page>& pages) {
    QStringList described;
    for (const Page& page : pages) {
        QStringList bands;
        for (const PageItem& item : page.items)
            if (item.kind == PageItem::Kind::BandBackground)
                bands << QStringLiteral("%1@%2").arg(item.name, QString::number(item.box.top, 'g', 6));
        described << QStringLiteral("%1: %2").arg(page.number).arg(bands.join(QLatin1Char(' ')));
    }
    return described.join(QStringLiteral(" | "));
}

inline std::vector<Page> generatePages(const Report& report) {
    PageCollector collector;
    const int count = generate(report, collector);
    EXPECT_EQ(count, static_cast<int>(collector.pages.size()));
    return std::move(collector.pages);
}

inline std::vector<const PageItem*> itemsNamed(const Page& page, const QString& name) {
    std::vector<const PageItem*> found;
    for (const PageItem& item : page.items)
        if (item.name == name) found.push_back(&item);
    return found;
}

// A layout a test builds itself, band by band, before generating it.
class LayoutReport : public Report {
public:
    using Report::addBand;
    using Report::addSubDetail;
    using Report::setInfo;
};

// A report with a 20 mm page header "ph" and a 27 mm page footer "pf": the
// body runs from 30 to 260 mm on every page, 230 mm.
// Its fill-in gives each section its rows and each picture its image.
struct FramedReport : LayoutReport {
    Band* pageHeader = addBand(BandKind::PageHeader, QStringLiteral("ph"), 20);
    Band* pageFooter = addBand(BandKind::PageFooter, QStringLiteral("pf"), 27);

    FramedReport() {
        BeforePrint = [this](Fill& fill, bool&) { fillIn(fill); };
    }

    void fillIn(Fill& fill) const {
        for (const auto& [band, rows] : sections_)
            if (rows) fill.setRows(*band, rows);
        for (const auto& [picture, image] : images_) fill.setImage(*picture, image);
    }

    void showRows(const SubDetailBand* band, std::shared_ptr<RowSource> rows) {
        sections_.emplace_back(band, std::move(rows));
    }
    void showImage(const Picture* picture, std::shared_ptr<const QImage> image) {
        images_.emplace_back(picture, std::move(image));
    }

    // A section "row" of `rowHeight` with optional header "gh" and footer "gf"
    // (height 0: none), showing c_col1 of `table` in the data text "value".
    SubDetailBand* addSection(double headerHeight, double rowHeight, double footerHeight,
                              std::shared_ptr<RowSource> table, const QString& prefix = QString()) {
        Band* header =
            headerHeight > 0 ? addBand(BandKind::GroupHeader, prefix + QStringLiteral("gh"), headerHeight) : nullptr;
        Band* footer =
            footerHeight > 0 ? addBand(BandKind::GroupFooter, prefix + QStringLiteral("gf"), footerHeight) : nullptr;
        SubDetailBand* rows = addSubDetail(prefix + QStringLiteral("row"), rowHeight, header, footer);
        showRows(rows, std::move(table));
        rows->addShape(prefix + QStringLiteral("cell"), {1, 0, 30, rowHeight});
        rows->addDataText(prefix + QStringLiteral("value"), {2, 1, 28, 4}, ValueFont, Align::Left, "c_col1");
        return rows;
    }

    inline static const FontSpec ValueFont{QStringLiteral("宋体"), 9, false};

private:
    std::vector<std::pair<const SubDetailBand*, std::shared_ptr<RowSource>>> sections_;
    std::vector<std::pair<const Picture*, std::shared_ptr<const QImage>>> images_;
};

} // namespace slipforge::docframe::testing
