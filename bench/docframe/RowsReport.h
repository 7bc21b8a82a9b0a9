#pragma once

// A long table report for the engine benchmarks: a banner-high page header, a
// page footer and one sub-detail whose rows carry 8 cells (a rectangle with a
// data text each), 40 rows to a page, so 20,000 rows make 500 pages.

#include "docframe/Report.h"
#include "documents/DetailRows.h"
#include "job/DetailTable.h"
#include "job/Gbk.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace slipforge::bench {

constexpr int RowsPerPage = 40;

// Rows with values of the kinds a statement prints: codes, dates, fund names
// (some too wide for their cell), agencies, amounts.
inline std::shared_ptr<documents::DetailRows> makeRowsTable(int rows) {
    static const QStringList funds{QStringLiteral("澄川成长精选混合"), QStringLiteral("澄川稳健增长混合型证券投资基金"),
                                   QStringLiteral("澄川货币A")};
    auto table = job::makeDetailTable("mdtTemp3");
    for (int row = 0; row < rows; ++row) {
        table->append();
        table->setField("c_col1", std::to_string(20230101 + row % 28));
        table->setField("c_col2", job::toGbk(funds[row % funds.size()]));
        table->setField("c_col3", job::toGbk(QStringLiteral("招商银行")));
        table->setField("c_col4", job::toGbk(QStringLiteral("定期定额申购")));
        table->setField("c_col5", "1.0" + std::to_string(row % 1000));
        table->setField("c_col6", std::to_string(1000 + row) + ".25");
        table->setField("c_col7", std::to_string(50000 + row * 3) + ".00");
        table->setField("c_col8", std::to_string(row % 100) + ".50");
        table->post();
    }
    return std::make_shared<documents::DetailRows>(std::move(table));
}

class RowsReport : public docframe::Report {
public:
    // The banner shows `banner` on every page.
    RowsReport(std::shared_ptr<docframe::RowSource> rows, std::shared_ptr<const QImage> banner = nullptr) {
        using namespace docframe;
        const Picture* bannerPicture = addBand(BandKind::PageHeader, QStringLiteral("banner"), 16.93)
            ->addPicture(QStringLiteral("QRImage3"), {0, 0, 200.03, 16.93}, PictureFit::CentreNatural);
        Band* footer = addBand(BandKind::PageFooter, QStringLiteral("footer"), 10.05);
        footer->addLabel(QStringLiteral("QRLabel19"), {26.19, 2.91, 58.47, 3.97}, {QStringLiteral("宋体"), 9, true},
                         Align::Left, Sizing::Auto, QStringLiteral("澄川基金客户服务热线：400-000-0000"));
        SubDetailBand* detail = addSubDetail(QStringLiteral("QRSubDetail2"), 6.25, nullptr, nullptr);
        BeforePrint = [=](Fill& fill, bool&) {
            fill.setRows(*detail, rows);
            fill.setImage(*bannerPicture, banner);
        };
        const double widths[] = {16.14, 36.51, 21.96, 25.14, 16.40, 30.96, 29.10, 23.81};
        double left = 0.53;
        for (int cell = 0; cell < 8; ++cell) {
            const QString number = QString::number(cell + 1);
            detail->addShape(QStringLiteral("cell") + number, {left, -0.26, widths[cell], 6.51});
            detail->addDataText(QStringLiteral("value") + number, {left + 1.06, 1.06, widths[cell] - 2.12, 3.44},
                                {QStringLiteral("宋体"), 9, false}, Align::Centre, "c_col" + std::to_string(cell + 1));
            left += widths[cell];
        }
    }
};

} // namespace slipforge::bench
