// The fund transaction statement on generated pages: fill-in, page flow and
// the column header rule.

#include "documents/untSlipforgeJJJYDZD.h"

#include "docframe/PageJson.h"
#include "job/JobError.h"
#include "tests/support/DocumentHarness.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QJsonDocument>

#include <memory>
#include <string>
#include <vector>

// Readable texts in assertion messages.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace slipforge::testing {
namespace {

using docframe::Page;
using docframe::PageItem;
using documents::TfrmSlipforgeJJJYDZD;

// Half a unit of the second decimal: the expected positions are written with two decimals, so a
// value that rounds to them passes.
constexpr double Tolerance = 0.005;

const QString CustomerName = QStringLiteral("张三");
const QString Address = QStringLiteral("北京市西城区金融大街35号");
const QString ZipCode = QStringLiteral("100033");
const QString FundAccount = QStringLiteral("101000012345");
const QString PrintDate = QStringLiteral("20140414");

// A header record of `fieldCount` fields carrying the statement's values.
QString headerRecord(int fieldCount, const QString& address = Address, const QString& accounts = FundAccount,
                     const QString& printDate = PrintDate) {
    // Field numbers count from 1. The pairs are the same for every count, so a caller picks with
    // fieldCount alone which field is the last one of the record; the header cases below use 6,
    // 42, 43 and 44 for this.
    return record('1', fieldCount,
                  {{4, CustomerName}, {5, address}, {6, ZipCode}, {42, accounts}, {43, printDate}, {44, "王五"}});
}

// Row 1 gives "100001" here and "1001.00" below. Each row has its own value, so a lost, doubled or
// swapped row shows up when a printed column is compared with the job.
QString balanceCode(int row) { return QStringLiteral("%1").arg(100000 + row); }
QString transactionAmount(int row) { return QStringLiteral("%1.00").arg(1000 + row); }

QString balanceRecord(int row, const QString& fundName = QStringLiteral("澄川成长混合")) {
    // The nine values differ from each other, so a cell bound to the wrong field cannot show the
    // expected text by chance. The transaction record below keeps to the same rule.
    return record('2', 27,
                  {{2, balanceCode(row)},
                   {3, fundName},
                   {5, "红利再投资"},
                   {6, "12000.00"},
                   {10, "1.2345"},
                   {13, "澄川直销"},
                   {18, "35.20"},
                   {26, "14849.20"},
                   {27, "人民币"}});
}

QString transactionRecord(int row) {
    return record('3', 17,
                  {{2, "20140105"},
                   {9, "申购"},
                   {11, "澄川货币A"},
                   {13, transactionAmount(row)},
                   {14, "998.50"},
                   {15, "1.50"},
                   {16, "1.0000"},
                   {17, "招商银行"}});
}

// The job starts with four parameter lines, so the header record is at index 4 and the first row
// at index 5. Tests that remove or insert lines count on these positions.
QStringList statementJob(int balances, int transactions, const QString& header = headerRecord(44),
                         const QString& periodStart = "20140101", const QString& periodEnd = "20140331") {
    // Balance rows all come before transaction rows, each kind numbered from 1, which is the order
    // the printed columns are checked against.
    QStringList records{header};
    for (int row = 1; row <= balances; ++row) records << balanceRecord(row);
    for (int row = 1; row <= transactions; ++row) records << transactionRecord(row);
    return jobLines({"1", "0", periodStart, periodEnd}, records);
}

// A statement document with its job, handed over the way job control does.
struct StatementRun {
    // The context for the document is made from the member lines, not from the parameter jobLines.
    // Members are built in the order they are declared, so lines has to stay declared before
    // document.
    explicit StatementRun(const QStringList& jobLines)
        : lines(loadedJob(jobLines)), document(testing::jobContext(lines)) {}
    // May be called more than once on the same run; the tests of repeated generations depend on
    // that, while the others use only the first result.
    std::vector<Page> generate() { return generateDocument(document); }

    job::JobLines lines;
    TfrmSlipforgeJJJYDZD document;
};

std::vector<Page> generateStatement(const QStringList& jobLines) { return StatementRun(jobLines).generate(); }

// Every printing of a band is recognised by its background item, so a row band printed three times
// is listed three times. The pointers lead into page.items and are valid only as long as the page
// lives unchanged.
std::vector<const PageItem*> bandsOf(const Page& page) {
    std::vector<const PageItem*> bands;
    for (const PageItem& item : page.items)
        if (item.kind == PageItem::Kind::BandBackground) bands.push_back(&item);
    return bands;
}

// The page's bands in print order, repeats folded: "QRBand5 QRSubDetail1*3 QRBand3".
QString bandSequence(const Page& page) {
    QStringList parts;
    QString last;
    int repeats = 0;
    // Writes the run counted so far. Before the first band repeats is 0, so the first call adds
    // nothing; a run of one is written as the bare name, a longer one with its count.
    auto flush = [&] {
        if (repeats) parts << (repeats == 1 ? last : QStringLiteral("%1*%2").arg(last).arg(repeats));
    };
    for (const PageItem* band : bandsOf(page)) {
        if (band->name == last) {
            ++repeats;
            continue;
        }
        flush();
        last = band->name;
        repeats = 1;
    }
    // The loop writes a run only when a different band follows, so the last run of the page still
    // has to be written here.
    flush();
    return parts.join(QLatin1Char(' '));
}

// Stands in for an item that was not found. The lookups below return references, so it must
// outlive them, and a test can go on to its next check after the failure is recorded.
const PageItem NoItem;

// Returns the first printing in print order. A missing band is recorded with ADD_FAILURE, because
// the fatal assertions return without a value and cannot be used in a function that returns one.
const PageItem& firstBand(const Page& page, const QString& name) {
    for (const PageItem* band : bandsOf(page))
        if (band->name == name) return *band;
    ADD_FAILURE() << "no band " << name.toStdString() << " on page " << page.number;
    return NoItem;
}

const PageItem& itemOf(const Page& page, const QString& name) {
    const PageItem* item = findItem(page, name);
    if (item) return *item;
    ADD_FAILURE() << "no item " << name.toStdString() << " on page " << page.number;
    return NoItem;
}

QString textOf(const Page& page, const QString& name) { return itemOf(page, name).text; }

// Joins the texts of one column over all pages, top page first, so a table broken over several
// pages can be compared with the job as a single list.
std::vector<QString> columnDownThePages(const std::vector<Page>& pages, const QString& dataText) {
    std::vector<QString> values;
    for (const Page& page : pages)
        for (const PageItem* item : findAll(page, dataText)) values.push_back(item->text);
    return values;
}

// Turns all pages into one compact byte string, so two generations can be compared in a single
// step, with every property that pagesToJson writes.
QByteArray dump(const std::vector<Page>& pages) {
    return QJsonDocument(docframe::pagesToJson(pages)).toJson(QJsonDocument::Compact);
}

// ---------------------------------------------------------------------------
// Page flow: which bands reach which page, and where.

struct PageFlowCase {
    const char* name;
    int balances;
    int transactions;
    std::vector<QString> pages; // band sequence of each page
};

// GoogleTest finds this overload by the type's namespace and uses it to print the parameter;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const PageFlowCase& c, std::ostream* os) { *os << c.name; }

class StatementPageFlow : public ::testing::TestWithParam<PageFlowCase> {};

// The bands that open page one in every case; later pages begin with QRBand5 alone or with QRBand5
// and QRBand4.
const QString PageOneTop = QStringLiteral("QRBand5 TitleBand1 qrbndGroupHeaderBand1");

// QRBand4 is expected on a later page only while transaction rows are still to be printed, even if
// balance rows come first there. With 60 balances and 3 transactions it heads pages two and three;
// with 60 and 0 it never appears. With 9 and 11 all transactions fit on page one, so the closing
// QRBand2 stands on page two without it. A table with no records still prints one row. Row counts
// add up over the pages: 60 is 23 + 37, and 100 is 17 + 40 + 40 + 3.
INSTANTIATE_TEST_SUITE_P(
    Statement, StatementPageFlow,
    ::testing::Values(
        PageFlowCase{
            "OnePage", 2, 3, {PageOneTop + " QRSubDetail1*2 GroupFooterBand1 QRBand1 QRSubDetail2*3 QRBand2 QRBand3"}},
        PageFlowCase{"NoBalanceRowsPrintOneEmptyRow",
                     0,
                     5,
                     {PageOneTop + " QRSubDetail1 GroupFooterBand1 QRBand1 QRSubDetail2*5 QRBand2 QRBand3"}},
        PageFlowCase{
            "NoRowsAtAll", 0, 0, {PageOneTop + " QRSubDetail1 GroupFooterBand1 QRBand1 QRSubDetail2 QRBand2 QRBand3"}},
        PageFlowCase{"ManyBalancesWithoutTransactionsNeverRepeatTheHeading",
                     60,
                     0,
                     {PageOneTop + " QRSubDetail1*23 QRBand3", "QRBand5 QRSubDetail1*37 GroupFooterBand1 QRBand3",
                      "QRBand5 QRBand1 QRSubDetail2 QRBand2 QRBand3"}},
        PageFlowCase{"ManyBalancesContinueUnderTheTransactionHeading",
                     60,
                     3,
                     {PageOneTop + " QRSubDetail1*23 QRBand3",
                      "QRBand5 QRBand4 QRSubDetail1*37 GroupFooterBand1 QRBand3",
                      "QRBand5 QRBand4 QRBand1 QRSubDetail2*3 QRBand2 QRBand3"}},
        PageFlowCase{"BalanceClosingRuleOpensAPage",
                     23,
                     5,
                     {PageOneTop + " QRSubDetail1*23 QRBand3",
                      "QRBand5 QRBand4 GroupFooterBand1 QRBand1 QRSubDetail2*5 QRBand2 QRBand3"}},
        PageFlowCase{"SectionTwoStartsAtTheTopOfAPage",
                     21,
                     5,
                     {PageOneTop + " QRSubDetail1*21 GroupFooterBand1 QRBand3",
                      "QRBand5 QRBand4 QRBand1 QRSubDetail2*5 QRBand2 QRBand3"}},
        PageFlowCase{"ManyTransactionsRepeatTheHeading",
                     3,
                     100,
                     {PageOneTop + " QRSubDetail1*3 GroupFooterBand1 QRBand1 QRSubDetail2*17 QRBand3",
                      "QRBand5 QRBand4 QRSubDetail2*40 QRBand3", "QRBand5 QRBand4 QRSubDetail2*40 QRBand3",
                      "QRBand5 QRBand4 QRSubDetail2*3 QRBand2 QRBand3"}},
        PageFlowCase{"LastPageWithOnlyTheClosingRuleHasNoHeading",
                     9,
                     11,
                     {PageOneTop + " QRSubDetail1*9 GroupFooterBand1 QRBand1 QRSubDetail2*11 QRBand3",
                      "QRBand5 QRBand2 QRBand3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares the folded band names page by page. The case with 23 balances can be traced with the
// layout's numbers: rows start at 116.10 and are 5.29 high, so they end at 237.77, only 3.72 above
// the footer at 241.49, and GroupFooterBand1 moves to page two.
TEST_P(StatementPageFlow, BandsReachThePagesInOrder) {
    const PageFlowCase& c = GetParam();
    const std::vector<Page> pages = generateStatement(statementJob(c.balances, c.transactions));

    // Must be fatal: the loop below reads c.pages with the index of a generated page, and would
    // run past its end if there were more pages than expected.
    ASSERT_EQ(pages.size(), c.pages.size());
    for (std::size_t n = 0; n < pages.size(); ++n)
        EXPECT_EQ(bandSequence(pages[n]).toStdString(), c.pages[n].toStdString()) << "page " << n + 1;
}

TEST_P(StatementPageFlow, EveryPageHasBannerAndFooterAndContinuesBelowTheHeading) {
    const PageFlowCase& c = GetParam();
    const std::vector<Page> pages = generateStatement(statementJob(c.balances, c.transactions));

    for (const Page& page : pages) {
        SCOPED_TRACE(::testing::Message() << "page " << page.number);
        const auto bands = bandsOf(page);
        // The shortest page expected is banner, one band and footer, as in "QRBand5 QRBand2
        // QRBand3". The check has to stop the test, since front, back and bands[1] are read
        // afterwards, and bands[2] too when the heading is there.
        ASSERT_GE(bands.size(), 3u);
        EXPECT_EQ(bands.front()->name, "QRBand5");
        EXPECT_NEAR(bands.front()->box.top, 10.00, Tolerance);
        EXPECT_EQ(bands.back()->name, "QRBand3");
        EXPECT_NEAR(bands.back()->box.top, 241.49, Tolerance);
        EXPECT_NEAR(bands.back()->box.bottom(), 287.00, Tolerance);
        EXPECT_NE(findItem(page, "QRImage1"), nullptr);
        EXPECT_NE(findItem(page, "QRLabel19"), nullptr);
        EXPECT_NE(findItem(page, "QRLabel20"), nullptr);
        // Page one carries the mailing block and the group header in place of the repeated
        // heading, so the checks below hold for later pages only.
        if (page.number == 1) continue;

        EXPECT_EQ(findItem(page, "TitleBand1"), nullptr);
        EXPECT_EQ(findItem(page, "qrbndGroupHeaderBand1"), nullptr);
        // The heading is optional on a later page, and when it prints it comes straight after the
        // banner. Whether it should print is decided by the expected sequences; here only the
        // positions that follow from it are checked.
        const bool heading = bands[1]->name == "QRBand4";
        if (heading) {
            EXPECT_NEAR(bands[1]->box.top, 26.93, Tolerance);
            EXPECT_NEAR(bands[1]->box.bottom(), 35.66, Tolerance);
        }
        // Contents continue without a gap: right below the heading, which ends at 35.66, or at
        // 26.93, where the heading would have started, when there is none.
        EXPECT_NEAR(bands[heading ? 2 : 1]->box.top, heading ? 35.66 : 26.93, Tolerance);
    }
}

TEST_P(StatementPageFlow, EveryRowPrintsOnceInJobOrder) {
    const PageFlowCase& c = GetParam();
    const std::vector<Page> pages = generateStatement(statementJob(c.balances, c.transactions));

    std::vector<QString> codes, amounts;
    for (int row = 1; row <= c.balances; ++row) codes.push_back(balanceCode(row));
    for (int row = 1; row <= c.transactions; ++row) amounts.push_back(transactionAmount(row));
    // A table without records prints a single row of empty cells, so the expected column is one
    // empty text and not an empty list.
    if (codes.empty()) codes.emplace_back();
    if (amounts.empty()) amounts.emplace_back();
    // The whole list is compared, in order, so a row lost, repeated or moved at a page break fails
    // the case.
    EXPECT_EQ(columnDownThePages(pages, "QRDBText1"), codes);
    EXPECT_EQ(columnDownThePages(pages, "QRDBText16"), amounts);
}

// Sums such as 241.49 + 1.32 keep the footer band's top apart from the item's offset inside the
// band, so when the band moves only the first number changes. The footer image is thus expected at
// 242.81 and both footer labels at 280.12.
TEST(StatementLayout, PageOnePlacesMailingBlockHeaderAndFirstBalanceRow) {
    const std::vector<Page> pages = generateStatement(statementJob(2, 2));
    const Page& page = pages.at(0);

    EXPECT_NEAR(firstBand(page, "TitleBand1").box.top, 26.93, Tolerance);
    EXPECT_NEAR(firstBand(page, "qrbndGroupHeaderBand1").box.top, 71.91, Tolerance);
    EXPECT_NEAR(firstBand(page, "QRSubDetail1").box.top, 116.10, Tolerance);

    EXPECT_NEAR(itemOf(page, "lblZipCode").box.top, 39.63, Tolerance);
    EXPECT_NEAR(itemOf(page, "lblZipCode").box.left, 23.52, Tolerance);
    EXPECT_NEAR(itemOf(page, "QRImage1").box.left, 5.00 + 148.70, Tolerance);
    EXPECT_NEAR(itemOf(page, "QRImage1").box.top, 241.49 + 1.32, Tolerance);
    EXPECT_NEAR(itemOf(page, "QRLabel19").box.top, 241.49 + 38.63, Tolerance);
    EXPECT_NEAR(itemOf(page, "QRLabel20").box.top, 241.49 + 38.63, Tolerance);
}

TEST(StatementLayout, HeadingCellsAndTheirLabelsArePaleBlueGreyAndRowCellsWhite) {
    // A hundred transactions need more than one page, which puts the repeated heading on page two;
    // its cells have other names than those of page one and are checked through pages.at(1).
    const std::vector<Page> pages = generateStatement(statementJob(3, 100));
    const QColor headingFill(195, 203, 225);

    for (const char* name : {"QRShape44", "QRLabel24", "QRShape50", "QRLabel60", "QRShape62", "QRLabel53"})
        EXPECT_EQ(itemOf(pages.at(0), name).background, headingFill) << name;
    for (const char* name : {"QRShape2", "QRLabel1", "QRShape8", "QRLabel8"})
        EXPECT_EQ(itemOf(pages.at(1), name).background, headingFill) << name;
    for (const char* name : {"QRShape53", "QRDBText1", "QRShape74", "QRDBText10"})
        EXPECT_EQ(itemOf(pages.at(0), name).background, QColor(Qt::white)) << name;
}

// ---------------------------------------------------------------------------
// Table rows.

TEST(StatementRows, EachColumnShowsItsOwnFieldOfTheRecord) {
    // One record of each kind, so each cell name occurs once on the page.
    const std::vector<Page> pages = generateStatement(statementJob(1, 1));
    const Page& page = pages.at(0);

    // The numbers in the cell names follow neither the field order nor the column order: QRDBText3
    // shows field 13 of the balance record and QRDBText4 field 5, while QRDBText19 shows field 15
    // of the transaction record.
    const std::vector<std::pair<const char*, QString>> cells{
        {"QRDBText1", balanceCode(1)}, {"QRDBText2", "澄川成长混合"},
        {"QRDBText3", "澄川直销"},     {"QRDBText4", "红利再投资"},
        {"QRDBText5", "12000.00"},     {"QRDBText6", "1.2345"},
        {"QRDBText7", "35.20"},        {"QRDBText8", "14849.20"},
        {"QRDBText9", "人民币"},       {"QRDBText10", "20140105"},
        {"QRDBText12", "澄川货币A"},   {"QRDBText13", "招商银行"},
        {"QRDBText11", "申购"},        {"QRDBText14", "1.0000"},
        {"QRDBText15", "998.50"},      {"QRDBText16", transactionAmount(1)},
        {"QRDBText19", "1.50"}};
    for (const auto& [name, value] : cells) EXPECT_EQ(textOf(page, name), value) << name;
}

TEST(StatementRows, TablesWithoutRowsPrintOneRowOfEmptyBorderedCells) {
    const std::vector<Page> pages = generateStatement(statementJob(0, 0));
    const Page& page = pages.at(0);

    // Nine balance cells and eight transaction cells; the names go from 16 straight to 19. The
    // shape list further down has 17 entries as well, one frame for each text.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19}) {
        const QString name = QStringLiteral("QRDBText%1").arg(n);
        // Exactly one is required, since an empty row that printed twice would also have only
        // empty texts.
        ASSERT_EQ(findAll(page, name).size(), 1u) << name.toStdString();
        EXPECT_TRUE(textOf(page, name).isEmpty()) << name.toStdString();
    }
    for (int n : {53, 54, 55, 56, 57, 58, 59, 60, 61, 74, 75, 76, 77, 78, 79, 80, 84})
        EXPECT_EQ(findAll(page, QStringLiteral("QRShape%1").arg(n)).size(), 1u) << n;
}

TEST(StatementRows, AValueWiderThanItsCellShowsTheLinesThatFitAndKeepsTheRowHeight) {
    const QString longName = QStringLiteral("澄川中证五百指数增强型证券投资基金联接基金A类份额");
    QStringList job = statementJob(0, 1);
    // The job so far is four parameter lines, the header and one transaction at index 5. Inserting
    // at 5 and then at 6 puts both balance rows ahead of that transaction, in the order a job has
    // them.
    job.insert(5, balanceRecord(1, longName));
    job.insert(6, balanceRecord(2));
    const std::vector<Page> pages = generateStatement(job);
    const Page& page = pages.at(0);

    const auto names = findAll(page, "QRDBText2");
    ASSERT_EQ(names.size(), 2u);
    ASSERT_EQ(names[0]->lines.size(), 1u);
    const QString shown = names[0]->lines[0].text;
    EXPECT_FALSE(shown.isEmpty());
    // Makes sure the name really is too long for the cell. If it fitted, the prefix check after
    // this would hold for the full text and prove nothing.
    EXPECT_LT(shown.size(), longName.size());
    EXPECT_TRUE(longName.startsWith(shown)) << shown.toStdString();
    EXPECT_LE(names[0]->lines[0].width, 34.40 + Tolerance);

    const auto rows = findAll(page, "QRSubDetail1");
    ASSERT_EQ(rows.size(), 2u);
    // The distance between the tops of the two rows is the height of the first one, so 5.29 shows
    // that the long name did not stretch its row.
    EXPECT_NEAR(rows[1]->box.top - rows[0]->box.top, 5.29, Tolerance);
}

TEST(StatementRows, ADetailRecordWithTooManyFieldsStopsTheGeneration) {
    QStringList job = statementJob(1, 1);
    // The balance table has columns for 40 fields, so field 41 is the first without one. The
    // record comes after the valid rows, and the generation still has to stop at it.
    job << record('2', 41, {});
    StatementRun statement(job);
    try {
        statement.generate();
        FAIL() << "a record of 41 fields was accepted";
    } catch (const job::JobError& error) {
        // The text compared is 36 characters long, including the blank at its end. What comes
        // after it depends on the job line, so only its fixed ending is searched for in the next
        // check.
        EXPECT_EQ(std::string(error.what()).substr(0, 36), "mdtTemp2: Field 'c_col41' not found ")
            << "the table's own message first, then the job line";
        EXPECT_NE(std::string(error.what()).find(" has more than 40 fields)"), std::string::npos) << error.what();
    }
}

// ---------------------------------------------------------------------------
// Fill-in of the header record.

struct HeaderCase {
    const char* name;
    QString header; // the header record line, or empty for none
    QString customerName, address, zipCode, printDate, fundAccount;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class StatementHeaderFields : public ::testing::TestWithParam<HeaderCase> {};

// The postal code and the fund accounts show only if another field follows them: with 6 fields the
// postal code is the last and stays empty, with 42 the accounts do. The print date shows even as
// the last of 43 fields. It is cut by position into 4, 2 and 2 characters, so "201404" gives
// "2014-04-" with an empty last piece.
INSTANTIATE_TEST_SUITE_P(
    Statement, StatementHeaderFields,
    ::testing::Values(
        HeaderCase{"FortyFourFields", headerRecord(44), CustomerName, Address, ZipCode, "2014-04-14", FundAccount},
        HeaderCase{"PrintDateAsLastField", headerRecord(43), CustomerName, Address, ZipCode, "2014-04-14", FundAccount},
        HeaderCase{"FundAccountsAsLastFieldAreNotShown", headerRecord(42), CustomerName, Address, ZipCode, "", ""},
        HeaderCase{"PostalCodeAsLastFieldIsNotShown", headerRecord(6), CustomerName, Address, "", "", ""},
        HeaderCase{"ShortPrintDateIsCutByPosition", headerRecord(44, Address, FundAccount, "201404"), CustomerName,
                   Address, ZipCode, "2014-04-", FundAccount},
        HeaderCase{"NoHeaderRecord", "", "", "", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(StatementHeaderFields, ValueLabelsShowTheFieldsThatCount) {
    const HeaderCase& c = GetParam();
    QStringList job = statementJob(1, 1, c.header);
    // An empty header still takes up the line at index 4. Removing it gives a job whose records
    // begin with the first balance row, rather than one with a blank record.
    if (c.header.isEmpty()) job.removeAt(4);
    // Copies the page, because the vector it comes from is a temporary that is gone after this
    // statement.
    const Page page = generateStatement(job).at(0);

    EXPECT_EQ(textOf(page, "lblNameEx"), c.customerName);
    EXPECT_EQ(textOf(page, "lblCustNameEx"), c.customerName);
    EXPECT_EQ(textOf(page, "lblAddressEx"), c.address);
    EXPECT_EQ(textOf(page, "lblZipCodeEx"), c.zipCode);
    EXPECT_EQ(textOf(page, "lblPrintDateEx"), c.printDate);
    EXPECT_EQ(textOf(page, "lblFundAcco1"), c.fundAccount);
    EXPECT_EQ(textOf(page, "lblFundAcco2"), "");
    EXPECT_EQ(textOf(page, "lblFundAcco3"), "");
    // The period comes from the parameter lines and the captions from the layout, so these last
    // three checks expect the same texts in every case, even without a header record.
    EXPECT_EQ(textOf(page, "lblBillDateEx"), "2014-01-01至2014-03-31");
    EXPECT_EQ(textOf(page, "lblZipCode"), "邮编：");
    EXPECT_EQ(textOf(page, "lblFundAcco"), "基金账号：");
}

TEST(StatementHeader, AddressLosesEverySpaceButKeepsIdeographicSpaces) {
    // Has single, double and triple blanks and one ideographic space, which is a different
    // character and has to stay in the printed address.
    const QString padded = QStringLiteral("北京市 西城区  金融大街   35号　国际大厦 B座");
    const Page page = generateStatement(statementJob(1, 1, headerRecord(44, padded))).at(0);
    EXPECT_EQ(textOf(page, "lblAddressEx"), QStringLiteral("北京市西城区金融大街35号　国际大厦B座"));
}

// lines must have exactly three entries, because the test reads them by the fixed indexes 0 to 2.
struct FundAccountCase {
    const char* name;
    QString accounts;
    std::vector<QString> lines; // lblFundAcco1 .. lblFundAcco3
};

void PrintTo(const FundAccountCase& c, std::ostream* os) { *os << c.name; }

class StatementFundAccounts : public ::testing::TestWithParam<FundAccountCase> {};

// The wrapping box keeps the blank at a break, so every line but the last ends in one.
INSTANTIATE_TEST_SUITE_P(
    Statement, StatementFundAccounts,
    ::testing::Values(
        FundAccountCase{"Empty", "", {"", "", ""}}, FundAccountCase{"One", "101000012345", {"101000012345", "", ""}},
        FundAccountCase{"Two", "101000012345 101000012346", {"101000012345 ", "101000012346", ""}},
        FundAccountCase{
            "Three", "101000012345 101000012346 101000012347", {"101000012345 ", "101000012346 ", "101000012347"}},
        FundAccountCase{"FourShowNone", "101000012345 101000012346 101000012347 101000012348", {"", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Accounts are separated by blanks in a single field and spread over three labels. With four of
// them all three labels are expected empty, not filled with the first three.
TEST_P(StatementFundAccounts, OneAccountALineUpToThree) {
    const FundAccountCase& c = GetParam();
    StatementRun statement(statementJob(1, 1, headerRecord(44, Address, c.accounts)));
    const Page page = statement.generate().at(0);

    EXPECT_EQ(textOf(page, "lblFundAcco1"), c.lines[0]);
    EXPECT_EQ(textOf(page, "lblFundAcco2"), c.lines[1]);
    EXPECT_EQ(textOf(page, "lblFundAcco3"), c.lines[2]);
}

// ---------------------------------------------------------------------------
// Period and section titles.

struct PeriodCase {
    const char* name;
    QString periodStart, periodEnd;
    QString billDate, balanceTitle, detailTitle;
};

void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.name; }

class StatementPeriod : public ::testing::TestWithParam<PeriodCase> {};

// Dates are cut by position into 4, 2 and 2 characters without checking them. " 20140101" gives "
// 201", "40" and "10", and its ninth character is dropped; an empty line gives "--". The balance
// title shows only the end of the period, the detail title both ends. The last case has %s inside
// the dates, which must come out as plain text and not be taken for a place to fill in.
INSTANTIATE_TEST_SUITE_P(
    Statement, StatementPeriod,
    ::testing::Values(
        PeriodCase{"Dates", "20140101", "20140331", "2014-01-01至2014-03-31",
                   "一、本期基金账户余额：（截止2014-03-31）", "二、本期基金交易明细表：（2014-01-01至2014-03-31）"},
        PeriodCase{"EmptyLines", "", "", "--至--", "一、本期基金账户余额：（截止--）",
                   "二、本期基金交易明细表：（--至--）"},
        PeriodCase{"LeadingBlankShiftsThePieces", " 20140101", "20140331", " 201-40-10至2014-03-31",
                   "一、本期基金账户余额：（截止2014-03-31）", "二、本期基金交易明细表：（ 201-40-10至2014-03-31）"},
        PeriodCase{"CharactersAfterTheEighthAreDropped", "20140101", "20140331235959", "2014-01-01至2014-03-31",
                   "一、本期基金账户余额：（截止2014-03-31）", "二、本期基金交易明细表：（2014-01-01至2014-03-31）"},
        PeriodCase{"MarkersInTheDatesStayAsTheyAre", "2014%s01", "%s%s%s%s", "2014-%s-01至%s%s-%s-%s",
                   "一、本期基金账户余额：（截止%s%s-%s-%s）", "二、本期基金交易明细表：（2014-%s-01至%s%s-%s-%s）"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(StatementPeriod, PeriodAndTitlesUseTheUnchangedParameterLines) {
    const PeriodCase& c = GetParam();
    // One run is used for both generations, so a title that the first fill-in changed for good
    // would show up in the second.
    StatementRun statement(statementJob(1, 1, headerRecord(44), c.periodStart, c.periodEnd));

    // The preview's generation, then a print from the preview window: both
    // show the same period and titles.
    for (int generation = 1; generation <= 2; ++generation) {
        SCOPED_TRACE(::testing::Message() << "generation " << generation);
        const Page page = statement.generate().at(0);
        EXPECT_EQ(textOf(page, "lblBillDateEx"), c.billDate);
        EXPECT_EQ(textOf(page, "lblBalance"), c.balanceTitle);
        EXPECT_EQ(textOf(page, "lblDetail"), c.detailTitle);
    }
}

// ---------------------------------------------------------------------------
// Generations and the release of the tables.

TEST(StatementGenerations, PrintFromThePreviewGivesTheSamePages) {
    // With 30 balances and 70 transactions both tables break over pages, so the comparison also
    // covers the rows and headings of continued pages.
    StatementRun statement(statementJob(30, 70));
    const std::vector<Page> preview = statement.generate();
    const std::vector<Page> printed = statement.generate();
    const std::vector<Page> printedAgain = statement.generate();

    // Stops early if the job no longer gives several pages, in which case equal dumps would say
    // little about page flow.
    ASSERT_EQ(preview.size(), 4u);
    EXPECT_EQ(dump(printed), dump(preview));
    EXPECT_EQ(dump(printedAgain), dump(preview));
}

TEST(StatementGenerations, ColumnHeaderIsHeldBackWhileNoTransactionRemains) {
    StatementRun statement(statementJob(1, 0));
    // Starts as true so that a false afterwards can only come from the handler; it is set again
    // before the second call for the same reason.
    bool printBand = true;
    // Calls the handler directly with a Fill that no report has filled, so there are no
    // transaction rows to ask about, and the band must be held back.
    statement.document.QRBand4BeforePrint(*statement.document.QRBand4, docframe::Fill(), printBand);
    EXPECT_FALSE(printBand) << "without a fill-in";

    docframe::Fill fill;
    bool printReport = true;
    // Fills the tables the way a generation begins, but without printing pages. The job has one
    // balance row and no transactions, so it is the transaction rows alone that hold the band
    // back.
    statement.document.QuickRepBeforePrint(fill, printReport);
    fill.rows(*statement.document.QRSubDetail2)->first();
    printBand = true;
    statement.document.QRBand4BeforePrint(*statement.document.QRBand4, fill, printBand);
    EXPECT_FALSE(printBand) << "without transactions";
}

} // namespace
} // namespace slipforge::testing
