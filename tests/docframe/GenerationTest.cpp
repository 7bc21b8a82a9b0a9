/*
 * Checks how a generation breaks bands into pages, when it calls the handlers and what it hands to
 * the sink. The layout tests reduce the pages to one line with bandsOnPages and compare that. The
 * others let handlers or a recording sink write down what happened, captured by reference, so
 * those locals must live until generation returns. Row tables are shared between test and report:
 * a handler can ask the table which row is being laid out, and the test can look at its position
 * afterwards.
 */
#include "GenerationFixtures.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace slipforge::docframe {
namespace {

using testing::bandsOnPages;
using testing::FramedReport;
using testing::generatePages;
using testing::itemsNamed;
using testing::LayoutReport;
using testing::tableOfRows;

// Items stand in printing order, so the values come in row order. A skipped row adds nothing,
// while the row printed for an empty section adds an empty string.
QStringList valuesOn(const Page& page) {
    QStringList values;
    for (const PageItem* item : itemsNamed(page, QStringLiteral("value"))) values << item->text;
    return values;
}

// One section and the picture expected of it. A footerHeight of 0 leaves the section without a
// footer band, and 0 rows attaches an empty table.
struct PaginationCase {
    const char* what;
    double rowHeight;
    int rows;
    double footerHeight;
    QString pages;
};

class PaginationTest : public ::testing::TestWithParam<PaginationCase> {};

// Body from 30 to 260 mm; the section header takes 30 to 60, leaving 200 mm.
TEST_P(PaginationTest, BandsGoWhereTheRoomLeftAllows) {
    const PaginationCase& c = GetParam();
    FramedReport r;
    auto table = tableOfRows(c.rows);
    r.addSection(30, c.rowHeight, c.footerHeight, table);
    EXPECT_EQ(bandsOnPages(generatePages(r)), c.pages) << c.what;
}

// Rows of 50 mm end at 60 + 4 * 50 = 260, exactly the limit, and fit. At 50.01 the third ends at
// 210.03 and leaves 49.97, so the fourth moves on. A 300 mm row fits nowhere: it moves once to a
// fresh page and prints there regardless, since breaking again would never end. The next band then
// finds no room and opens another page.
INSTANTIATE_TEST_SUITE_P(
    Sections, PaginationTest,
    ::testing::Values(PaginationCase{"rows exactly as tall as the room left still fit", 50, 4, 0,
                                     "1: ph@10 gh@30 row@60 row@110 row@160 row@210 pf@260"},
                      PaginationCase{"a row a hair too tall goes to the next page", 50.01, 4, 0,
                                     "1: ph@10 gh@30 row@60 row@110.01 row@160.02 pf@260 | 2: ph@10 row@30 pf@260"},
                      PaginationCase{"the section footer follows the last row onto a new page", 50, 4, 1,
                                     "1: ph@10 gh@30 row@60 row@110 row@160 row@210 pf@260 | 2: ph@10 gf@30 pf@260"},
                      PaginationCase{"the section header is not repeated; the footer prints on every page", 100, 5, 10,
                                     "1: ph@10 gh@30 row@60 row@160 pf@260 | 2: ph@10 row@30 row@130 pf@260 | "
                                     "3: ph@10 row@30 gf@130 pf@260"},
                      PaginationCase{"an empty table prints one row between header and footer", 50, 0, 10,
                                     "1: ph@10 gh@30 row@60 gf@110 pf@260"},
                      PaginationCase{"a band taller than a page prints on a page of its own", 300, 2, 10,
                                     "1: ph@10 gh@30 pf@260 | 2: ph@10 row@30 pf@260 | 3: ph@10 row@30 pf@260 | "
                                     "4: ph@10 gf@30 pf@260"}));

TEST(Generation, OnePageReportHasHeaderTitleAndFooterOnly) {
    FramedReport r;
    r.addBand(BandKind::Title, QStringLiteral("title"), 142.88);
    // The title ends at 172.88, yet the page footer stays at its fixed place at 260.
    EXPECT_EQ(bandsOnPages(generatePages(r)), "1: ph@10 title@30 pf@260");
}

TEST(Generation, TitleOnceThenSectionsInLayoutOrder) {
    FramedReport r;
    r.addBand(BandKind::Title, QStringLiteral("title"), 100);
    auto first = tableOfRows(3);
    auto second = tableOfRows(1);
    r.addSection(0, 50, 0, first, QStringLiteral("a"));
    r.addSection(10, 50, 5, second, QStringLiteral("b"));
    // The title ends at 130 and two rows reach 230, so the third moves to page 2 and ends at 80.
    // The second section carries on from there; a new section alone does not start a page.
    EXPECT_EQ(bandsOnPages(generatePages(r)),
              "1: ph@10 title@30 arow@130 arow@180 pf@260 | 2: ph@10 arow@30 bgh@80 brow@90 bgf@140 pf@260");
}

TEST(Generation, DataTextsShowTheirRowsInTableOrderAndTheTableEndsAtItsEnd) {
    FramedReport r;
    auto table = tableOfRows(5);
    r.addSection(0, 100, 0, table);
    const auto pages = generatePages(r);
    ASSERT_EQ(pages.size(), 3u);
    // The table stands on its last row when handed over, so seeing r1 first shows that the
    // generation rewinds it.
    EXPECT_EQ(valuesOn(pages[0]), (QStringList{"r1", "r2"}));
    EXPECT_EQ(valuesOn(pages[1]), (QStringList{"r3", "r4"}));
    EXPECT_EQ(valuesOn(pages[2]), (QStringList{"r5"}));
    EXPECT_TRUE(table->atEnd());
}

TEST(Generation, EmptySectionPrintsOneRowWithItsRectanglesAndEmptyDataTexts) {
    // Two ways to be empty: a null table, for which the fill-in never calls setRows, and an
    // attached table with no rows. Both must print alike.
    for (const bool attachEmptyTable : {false, true}) {
        FramedReport r;
        r.addSection(30, 50, 10, attachEmptyTable ? tableOfRows(0) : nullptr);
        const auto pages = generatePages(r);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(bandsOnPages(pages), "1: ph@10 gh@30 row@60 gf@110 pf@260");
        ASSERT_EQ(itemsNamed(pages[0], QStringLiteral("cell")).size(), 1u);
        const auto texts = itemsNamed(pages[0], QStringLiteral("value"));
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0]->text.isEmpty());
        // The item exists, but empty text yields no line to draw.
        EXPECT_TRUE(texts[0]->lines.empty());
    }
}

TEST(Generation, ForceNewPageStartsAFreshPageEvenWithRoomLeft) {
    FramedReport r;
    r.addBand(BandKind::Title, QStringLiteral("title"), 20)->setForceNewPage(); // never honoured on a title
    r.addSection(0, 20, 0, tableOfRows(1), QStringLiteral("a"));
    // Built by hand because addSection returns only the row band, and the header itself is needed
    // here to force the page.
    Band* header = r.addBand(BandKind::GroupHeader, QStringLiteral("bgh"), 10);
    header->setForceNewPage();
    r.showRows(r.addSubDetail(QStringLiteral("brow"), 20, header, nullptr), tableOfRows(1));
    // The first section ends at 70 and the second needs just 30 mm, so only the forced break
    // explains page 2.
    EXPECT_EQ(bandsOnPages(generatePages(r)), "1: ph@10 title@30 arow@50 pf@260 | 2: ph@10 bgh@30 brow@40 pf@260");
}

TEST(Generation, ForceNewPageOnTheFirstBandOfAReportWithoutPageHeaderMakesNoBlankPage) {
    LayoutReport report;
    Band* header = report.addBand(BandKind::GroupHeader, QStringLiteral("gh"), 10);
    header->setForceNewPage();
    report.addSubDetail(QStringLiteral("row"), 10, header, nullptr);
    // The page is still empty when the header asks for a new one, so the request has no effect.
    // The sub-detail has no rows attached and still prints once.
    EXPECT_EQ(bandsOnPages(generatePages(report)), "1: gh@10 row@20");
}

TEST(Generation, ColumnHeaderPrintsBelowThePageHeaderOnEveryPageButTheFirst) {
    FramedReport r;
    r.addBand(BandKind::ColumnHeader, QStringLiteral("ch"), 8);
    auto table = tableOfRows(5);
    r.addSection(0, 100, 0, table);
    // From page 2 on the column header takes 30 to 38; the 222 mm left still hold two rows.
    EXPECT_EQ(bandsOnPages(generatePages(r)),
              "1: ph@10 row@30 row@130 pf@260 | 2: ph@10 ch@30 row@38 row@138 pf@260 | 3: ph@10 ch@30 row@38 pf@260");
}

// The statement's rule: the column header shows the transaction heading while
// transaction rows are still to come.
TEST(Generation, ColumnHeaderHandlerDecidesPageByPageAndASkippedBandTakesNoSpace) {
    FramedReport r;
    Band* columnHeader = r.addBand(BandKind::ColumnHeader, QStringLiteral("ch"), 8);
    auto balances = tableOfRows(3);
    auto transactions = tableOfRows(3);
    r.addSection(0, 100, 0, balances, QStringLiteral("a"));
    r.addSection(0, 100, 30, transactions, QStringLiteral("b"));
    int offered = 0;
    columnHeader->setBeforePrint([&](const Band&, const Fill&, bool& print) {
        ++offered;
        // While the first section still prints, this table has rows and is not at its end, so page
        // 2 gets the heading. Page 4 is opened by the 30 mm footer, which does not fit below 238;
        // by then the table has moved past its last row, and the footer starts at 30 instead of
        // 38.
        if (transactions->atEnd()) print = false;
    });
    EXPECT_EQ(bandsOnPages(generatePages(r)),
              "1: ph@10 arow@30 arow@130 pf@260 | 2: ph@10 ch@30 arow@38 brow@138 pf@260 | "
              "3: ph@10 ch@30 brow@38 brow@138 pf@260 | 4: ph@10 bgf@30 pf@260");
    // Offered on pages 2, 3 and 4; the first page never asks, and the skipped offer counts too.
    EXPECT_EQ(offered, 3);
}

TEST(Generation, BandHandlerRunsBeforeEachPrintAndMaySkipTheBand) {
    FramedReport r;
    auto table = tableOfRows(4);
    SubDetailBand* rows = r.addSection(0, 20, 0, table);
    QStringList seen;
    rows->setBeforePrint([&](const Band& band, const Fill&, bool& print) {
        EXPECT_EQ(&band, rows);
        // The table already stands on the row about to print, so the handler can decide by its
        // content.
        const QString row = table->text("c_col1");
        seen << row;
        if (row == "r2" || row == "r3") print = false;
    });
    const auto pages = generatePages(r);
    EXPECT_EQ(seen, (QStringList{"r1", "r2", "r3", "r4"}));
    // Skipped rows are used up without taking space: r4 lands at 50, directly below r1.
    EXPECT_EQ(bandsOnPages(pages), "1: ph@10 row@30 row@50 pf@260");
    EXPECT_EQ(valuesOn(pages[0]), (QStringList{"r1", "r4"}));
}

TEST(Generation, PageHeaderAndFooterHandlersRunOnEveryPage) {
    FramedReport r;
    auto table = tableOfRows(3);
    r.addSection(0, 200, 0, table);
    int headers = 0;
    // Counts each call and refuses the second one, so page 2 has no header and its row starts at
    // 10. Each 200 mm row fills a page of its own.
    r.pageHeader->setBeforePrint([&](const Band&, const Fill&, bool& print) { print = ++headers != 2; });
    int footers = 0;
    r.pageFooter->setBeforePrint([&](const Band&, const Fill&, bool&) { ++footers; });
    EXPECT_EQ(bandsOnPages(generatePages(r)), "1: ph@10 row@30 pf@260 | 2: row@10 pf@260 | 3: ph@10 row@30 pf@260");
    EXPECT_EQ(headers, 3);
    EXPECT_EQ(footers, 3);
}

TEST(Generation, ReportHandlerRunsFirstAndMayCancelTheGeneration) {
    for (const bool allow : {true, false}) {
        FramedReport r;
        QStringList calls;
        // Replaces the fill-in that FramedReport installs, which is harmless here as the report
        // has no sections or pictures.
        r.BeforePrint = [&](Fill&, bool& print) {
            calls << "report";
            print = allow;
        };
        r.AfterPrint = [&] { calls << "after"; };
        r.pageHeader->setBeforePrint([&](const Band&, const Fill&, bool&) { calls << "ph"; });
        PageCollector collector;
        const int pages = generate(r, collector);
        EXPECT_EQ(pages, allow ? 1 : 0);
        EXPECT_EQ(collector.pages.size(), allow ? 1u : 0u);
        // AfterPrint is set only to show that generate does not call it, not even after a complete
        // run. Cancelling stops before the page header is offered.
        EXPECT_EQ(calls, (allow ? QStringList{"report", "ph"} : QStringList{"report"}));
    }
}

TEST(Generation, ErrorInAHandlerStopsTheGeneration) {
    FramedReport r;
    r.BeforePrint = [](Fill&, bool&) { throw std::runtime_error("bad date"); };
    PageCollector collector;
    // The handler's exception passes through generate to the caller, and the sink has received no
    // page by then.
    EXPECT_THROW(generate(r, collector), std::runtime_error);
    EXPECT_TRUE(collector.pages.empty());
}

// The sink hears what the document is from the generation, before its first
// page: the report's own information as the fill-in completed it. The report
// keeps its own, so every generation starts from it.
TEST(Generation, TheSinkLearnsTheGenerationsDocumentInformationBeforeItsFirstPage) {
    struct Recorder : PageSink {
        void begin(const DocumentInfo& info) override { events << QStringLiteral("begin ") + info.title; }
        void addPage(Page page) override { events << QStringLiteral("page %1").arg(page.number); }
        QStringList events;
    };
    FramedReport r;
    const DocumentInfo own{QStringLiteral("对账单"), QStringLiteral("澄川基金"), QStringLiteral("基金交易对账单")};
    r.setInfo(own);
    int generations = 0;
    r.BeforePrint = [&](Fill& fill, bool&) {
        // Holds in the second generation as well: the title changed in the first one stayed in
        // that generation's Fill.
        EXPECT_EQ(fill.info(), own);
        DocumentInfo named = fill.info();
        named.title += QStringLiteral(" %1").arg(++generations);
        fill.setInfo(named);
    };
    for (const int generation : {1, 2}) {
        Recorder sink;
        generate(r, sink);
        // If the change had reached the report, the second title would end in "1 2" instead of
        // "2".
        EXPECT_EQ(sink.events, (QStringList{QStringLiteral("begin 对账单 %1").arg(generation), "page 1"}));
    }
    EXPECT_EQ(r.info(), own);
}

// Each page reaches the sink as soon as it is closed, before later rows are laid out.
TEST(Generation, PagesReachTheSinkOneByOne) {
    struct Recorder : PageSink {
        void addPage(Page page) override {
            // Pairs the page number with the rows offered so far, which shows how far the layout
            // had got when the page arrived.
            arrivals.push_back({page.number, rowsLaidOut});
            EXPECT_FALSE(page.items.empty());
        }
        int rowsLaidOut = 0;
        std::vector<std::pair<int, int>> arrivals;
    } sink;
    FramedReport r;
    auto table = tableOfRows(7);
    // The handler runs once per row, before the row is placed, and so counts a row that then has
    // to wait for the next page.
    r.addSection(0, 100, 0, table)->setBeforePrint([&](const Band&, const Fill&, bool&) { ++sink.rowsLaidOut; });
    EXPECT_EQ(generate(r, sink), 4);
    // The row that does not fit has been offered when its page is closed.
    EXPECT_EQ(sink.arrivals, (std::vector<std::pair<int, int>>{{1, 3}, {2, 5}, {3, 7}, {4, 7}}));
}

} // namespace
} // namespace slipforge::docframe
