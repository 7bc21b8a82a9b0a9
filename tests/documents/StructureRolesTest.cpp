// What each document's layout says its printed items are in a tagged PDF's
// structure, on the generated pages of the example jobs: the title is a
// heading, a value reads on from its caption in the same band printing,
// tables are regular (one header row, then rows with the same columns), the
// running footer, banners, frames and seals are artifacts, and the
// certificates' English texts are in English.

#include "tests/support/ExamplePages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace slipforge::docframe {
namespace {

using Role = StructureRole;
using slipforge::testing::examplePages;

// Labels and data texts are the two kinds treated as text; an item of another kind, such as an
// image or a shape, counts as printing none.
bool isText(const PageItem& item) {
    return item.kind == PageItem::Kind::Label || item.kind == PageItem::Kind::DataText;
}
bool isCell(Role role) { return role == Role::TableHeaderCell || role == Role::TableCell; }

// What every document's pages share.
struct Expectations {
    // headings and tables are totals over all pages of the job, not per page.
    const char* job;
    int headings; // titles: one per language section
    int tables;
    bool english; // whether some band is in English
};

void PrintTo(const Expectations& expectations, std::ostream* os) { *os << expectations.job; }

class ExampleRoles : public ::testing::TestWithParam<Expectations> {
protected:
    // Generates the pages anew for each test. An example that cannot be loaded throws here, before
    // the test body runs.
    void SetUp() override { pages_ = examplePages(GetParam().job); }
    std::vector<Page> pages_;
};

TEST_P(ExampleRoles, WhatPrintsNoTextIsAnArtifactAndSoIsTheRunningFooter) {
    for (const Page& page : pages_) {
        for (const PageItem& item : page.items) {
            SCOPED_TRACE(item.name.toStdString());
            // These two labels do print text, but they belong to the footer repeated on each page,
            // so they are expected as artifacts along with the items that are not text.
            if (!isText(item) || item.name == QLatin1String("QRLabel19") || item.name == QLatin1String("QRLabel20")) {
                EXPECT_EQ(item.structure.role, Role::Artifact);
            }
            // Checked for every item because the tests below use this number to tell one printing
            // of a band from the next.
            EXPECT_GT(item.bandPrinting, 0);
        }
    }
}

TEST_P(ExampleRoles, EveryValueReadsOnFromAnItemOfItsOwnBandPrinting) {
    int readingOn = 0;
    for (const Page& page : pages_) {
        for (const PageItem& item : page.items) {
            if (item.structure.readsOn.isEmpty()) continue;
            SCOPED_TRACE(item.name.toStdString());
            ++readingOn;
            // The name alone is not enough to find the lead, since a row band repeats its item
            // names with each printing; name and band printing together pick the right one on the
            // page.
            const auto lead = std::find_if(page.items.begin(), page.items.end(), [&](const PageItem& other) {
                return other.name == item.structure.readsOn && other.bandPrinting == item.bandPrinting;
            });
            // Fatal, because the lead is dereferenced in the next lines.
            ASSERT_NE(lead, page.items.end());
            // Reading on goes one step only: a value points to its caption directly and never to
            // another value that itself reads on.
            EXPECT_TRUE(lead->structure.readsOn.isEmpty()) << "a lead reads on from another item";
            EXPECT_EQ(lead->structure.role, item.structure.role);
        }
    }
    // Without this the test would also pass if no item had a lead at all, as the loop would skip
    // everything.
    EXPECT_GT(readingOn, 0);
}

TEST_P(ExampleRoles, HasItsTitlesAndRegularTables) {
    int headings = 0;
    // table -> band printing -> columns, and whether the printing is the header row
    std::map<int, std::map<int, std::set<int>>> cells;
    // Both maps are keyed by table and band printing but not by page, so a table that runs over
    // several pages is gathered as one. This takes the numbers to be distinct over the whole
    // document and to grow in print order.
    std::map<int, std::map<int, Role>> rowRoles;
    for (const Page& page : pages_) {
        for (const PageItem& item : page.items) {
            if (item.structure.role == Role::Heading) ++headings;
            if (!isCell(item.structure.role)) continue;
            SCOPED_TRACE(item.name.toStdString());
            cells[item.structure.table][item.bandPrinting].insert(item.structure.column);
            // try_emplace stores the role of the first cell seen in a printing and leaves it alone
            // afterwards, so each later cell of that row is compared with the first.
            auto [known, added] = rowRoles[item.structure.table].try_emplace(item.bandPrinting, item.structure.role);
            EXPECT_EQ(known->second, item.structure.role) << "a row mixes header and data cells";
        }
    }
    EXPECT_EQ(headings, GetParam().headings);
    EXPECT_EQ(static_cast<int>(cells.size()), GetParam().tables);
    for (const auto& [table, rows] : cells) {
        SCOPED_TRACE(table);
        ASSERT_GE(rows.size(), 2u) << "a header row and at least one row";
        // The maps are sorted by band printing, so begin() is the row printed first.
        EXPECT_EQ(rowRoles[table].begin()->second, Role::TableHeaderCell) << "the first row heads the table";
        // Exactly one header row per table, also when it continues on another page: the heading
        // repeated there is an artifact, so it never enters these maps.
        EXPECT_EQ(std::count_if(rowRoles[table].begin(), rowRoles[table].end(),
                                [](const auto& row) { return row.second == Role::TableHeaderCell; }),
                  1);
        // The header row sets the columns, and each row must have the same ones, so an empty cell
        // still has to be on the page as an item.
        const std::set<int>& columns = rows.begin()->second;
        for (const auto& [printing, rowColumns] : rows) EXPECT_EQ(rowColumns, columns) << "band printing " << printing;
    }
}

TEST_P(ExampleRoles, EnglishTextsSayTheirLanguage) {
    bool english = false;
    for (const Page& page : pages_)
        for (const PageItem& item : page.items)
            if (!item.language.isEmpty()) {
                // An empty language means that the item names none, so Chinese texts are not
                // looked at here; the one language allowed to be named is "en".
                EXPECT_EQ(item.language, QStringLiteral("en")) << item.name.toStdString();
                english = true;
            }
    // Works in both directions: a certificate without any English item fails, and so does a
    // confirmation that has one.
    EXPECT_EQ(english, GetParam().english);
}

// Both certificates have a Chinese and an English section, each with its own title and table,
// hence 2 and 2; the statement has one title over its two tables.
INSTANTIATE_TEST_SUITE_P(ExampleJobs, ExampleRoles,
                         ::testing::Values(Expectations{"personal-confirmation", 1, 0, false},
                                           Expectations{"institutional-confirmation", 1, 0, false},
                                           Expectations{"fund-balance-certificate", 2, 2, true},
                                           Expectations{"plan-balance-certificate", 2, 2, true},
                                           Expectations{"transaction-statement", 1, 2, false}),
                         [](const auto& info) { return testing::exampleTestName(info.param.job); });

// Single items of the example pages and the structure their layout gives them.
struct ItemRole {
    // The defaults describe an item outside any table, without a lead and without a language.
    // Pages and tables count from 1 and columns from 0, so table 2, column 0 is the first column
    // of the second table.
    const char* job;
    int page;
    const char* item;
    Role role;
    const char* readsOn = "";
    int table = 0;
    int column = 0;
    const char* language = "";
};

void PrintTo(const ItemRole& role, std::ostream* os) { *os << role.job << " page " << role.page << ' ' << role.item; }

class ExampleItemRole : public ::testing::TestWithParam<ItemRole> {};

TEST_P(ExampleItemRole, IsWhatTheLayoutSays) {
    const ItemRole& expected = GetParam();
    const std::vector<Page> pages = examplePages(expected.job);
    // Fatal, since the page is read by index next; expected.page counts from 1 and the vector from
    // 0.
    ASSERT_LE(expected.page, static_cast<int>(pages.size()));
    const Page& page = pages[static_cast<std::size_t>(expected.page - 1)];
    // Takes the first item of that name on the page, which for a cell in a repeated row is the one
    // in the topmost row.
    const auto item = std::find_if(page.items.begin(), page.items.end(),
                                   [&](const PageItem& i) { return i.name == QLatin1String(expected.item); });
    ASSERT_NE(item, page.items.end());
    EXPECT_EQ(item->structure.role, expected.role);
    EXPECT_EQ(item->structure.readsOn, QLatin1String(expected.readsOn));
    EXPECT_EQ(item->structure.table, expected.table);
    EXPECT_EQ(item->structure.column, expected.column);
    EXPECT_EQ(item->language, QLatin1String(expected.language));
}

// The statement's entries show how a table continues: QRLabel53 heads column 7 of table 2 on page
// one, QRDBText19 is a cell of the same column on page two, and QRLabel1 in the repeated heading
// there is an artifact. lblFundAcco2 reads on from the caption lblFundAcco, not from the account
// line above it. In the English section captions carry "en", while the data cell QRDBText5 names
// no language.
INSTANTIATE_TEST_SUITE_P(
    ExampleJobs, ExampleItemRole,
    ::testing::Values(ItemRole{"personal-confirmation", 1, "lblTitle", Role::Heading},
                      ItemRole{"personal-confirmation", 1, "lblCustNameValue", Role::Paragraph, "lblCustName"},
                      ItemRole{"personal-confirmation", 1, "lblPrintDateValue", Role::Paragraph, "lblPrintDate"},
                      ItemRole{"personal-confirmation", 1, "lbl1", Role::Subheading},
                      ItemRole{"personal-confirmation", 1, "lbl2", Role::Paragraph},
                      ItemRole{"personal-confirmation", 1, "QRImage3", Role::Artifact},
                      ItemRole{"institutional-confirmation", 1, "lblReceiverValue", Role::Paragraph, "lblReceiver"},
                      ItemRole{"institutional-confirmation", 1, "lblBankAccoNameValue", Role::Paragraph,
                               "lblBankAccoName"},
                      ItemRole{"fund-balance-certificate", 1, "lblTitle", Role::Heading},
                      ItemRole{"fund-balance-certificate", 1, "QRLabel18", Role::Paragraph, "lbl6"},
                      ItemRole{"fund-balance-certificate", 1, "lblNetValue", Role::TableHeaderCell, "", 1, 2},
                      ItemRole{"fund-balance-certificate", 1, "QRDBText4", Role::TableCell, "", 1, 3},
                      ItemRole{"fund-balance-certificate", 1, "QRShape5", Role::Artifact},
                      ItemRole{"fund-balance-certificate", 2, "QRImage2", Role::Artifact},
                      ItemRole{"fund-balance-certificate", 3, "QRLabel8", Role::Heading, "", 0, 0, "en"},
                      ItemRole{"fund-balance-certificate", 3, "QRLabel10", Role::TableHeaderCell, "", 2, 3, "en"},
                      ItemRole{"fund-balance-certificate", 4, "QRDBText5", Role::TableCell, "", 2, 0},
                      ItemRole{"fund-balance-certificate", 4, "QRLabel14", Role::Paragraph, "QRLabel17", 0, 0, "en"},
                      ItemRole{"fund-balance-certificate", 4, "QRLabel13", Role::Paragraph, "QRLabel11", 0, 0, "en"},
                      ItemRole{"plan-balance-certificate", 2, "QRLabel9", Role::Paragraph, "QRLabel2", 0, 0, "en"},
                      ItemRole{"plan-balance-certificate", 1, "lbl2", Role::Paragraph, "lbl1"},
                      ItemRole{"transaction-statement", 1, "lblTitle", Role::Heading},
                      ItemRole{"transaction-statement", 1, "lblZipCodeEx", Role::Paragraph, "lblZipCode"},
                      ItemRole{"transaction-statement", 1, "lblFundAcco2", Role::Paragraph, "lblFundAcco"},
                      ItemRole{"transaction-statement", 1, "lblBalance", Role::Subheading},
                      ItemRole{"transaction-statement", 1, "lblOne", Role::TableHeaderCell, "", 1, 4},
                      ItemRole{"transaction-statement", 1, "QRDBText9", Role::TableCell, "", 1, 8},
                      ItemRole{"transaction-statement", 1, "QRLabel53", Role::TableHeaderCell, "", 2, 7},
                      ItemRole{"transaction-statement", 2, "QRLabel1", Role::Artifact},
                      ItemRole{"transaction-statement", 2, "QRDBText19", Role::TableCell, "", 2, 7},
                      ItemRole{"transaction-statement", 3, "QRLabel19", Role::Artifact},
                      ItemRole{"transaction-statement", 3, "line2", Role::Artifact}),
    [](const auto& info) {
        // GoogleTest needs a different name for each case, and an item name alone would not do:
        // lblTitle is listed for three jobs.
        return testing::exampleTestName(std::string(info.param.job) + "_" + std::to_string(info.param.page) + "_" +
                                        info.param.item);
    });

} // namespace
} // namespace slipforge::docframe
