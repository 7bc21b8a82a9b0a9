#pragma once

// A long transaction statement for the engine benchmarks: the statement itself
// (documents/untSlipforgeJJJYDZD) filled from a job built in memory, so that
// the benchmarks measure the layout that is printed. Each transaction row is 8
// cells (a rectangle with a data text each), 40 rows to a page, so 20,000
// transactions make about 500 pages.

#include "documents/JobContext.h"
#include "job/JobLines.h"
#include "tests/support/JobBuilder.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace slipforge::bench {

// The job lines of a statement for the first quarter of 2023 with a few
// balances and `transactions` transactions whose values are of the kinds a
// statement prints: dates, fund names (some too wide for their cell),
// agencies, business types, amounts.
inline job::JobLines makeStatementJob(int transactions) {
    static const QStringList funds{QStringLiteral("澄川成长精选混合"), QStringLiteral("澄川稳健增长混合型证券投资基金"),
                                   QStringLiteral("澄川货币A")};
    QStringList records;
    records << testing::record('1', 44,
                               {{4, QStringLiteral("李明华")},
                                {5, QStringLiteral("上海市浦东新区世纪大道100号")},
                                {6, QStringLiteral("200120")},
                                {42, QStringLiteral("101000012345")},
                                {43, QStringLiteral("20230401")}});
    for (int row = 0; row < funds.size(); ++row)
        records << testing::record('2', 27,
                                   {{2, QString::number(100101 + row)},
                                    {3, funds[row]},
                                    {5, QStringLiteral("红利再投资")},
                                    {6, QStringLiteral("12000.00")},
                                    {10, QStringLiteral("1.2345")},
                                    {13, QStringLiteral("招商银行")},
                                    {18, QStringLiteral("35.20")},
                                    {26, QStringLiteral("14849.20")},
                                    {27, QStringLiteral("人民币")}});
    for (int row = 0; row < transactions; ++row)
        records << testing::record('3', 17,
                                   {{2, QString::number(20230101 + row % 28)},
                                    {9, QStringLiteral("定期定额申购")},
                                    {11, funds[row % funds.size()]},
                                    {13, QStringLiteral("%1.00").arg(50000 + row * 3)},
                                    {14, QStringLiteral("%1.25").arg(1000 + row)},
                                    {15, QStringLiteral("%1.50").arg(row % 100)},
                                    {16, QStringLiteral("1.0%1").arg(row % 1000)},
                                    {17, QStringLiteral("招商银行")}});
    return testing::loadedJob(testing::jobLines(
        {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("20230101"), QStringLiteral("20230331")}, records));
}

// What job control hands the statement for `lines`, with the banner given.
inline documents::JobContext statementContext(const job::JobLines& lines,
                                              std::shared_ptr<const QImage> banner = nullptr) {
    documents::JobContext context;
    context.lines = &lines;
    context.footer = {QStringLiteral("400-000-0000"), QStringLiteral("www.chengchuanfund.com")};
    context.pictures.banner = std::move(banner);
    return context;
}

} // namespace slipforge::bench
