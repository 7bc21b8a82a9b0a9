/*
 * Exercises the table that holds the detail records of a job, and the two ways of filling it from
 * job lines. Some tests drive the cursor and the columns by hand; the loader tests build job bytes
 * with the JobBuilder helpers, wrap them in JobLines and pass a RecordSource to LoadDetailTable or
 * loadDetailTables. A RecordSource points at its JobLines, so the lines are held in a local
 * variable that outlives the load. Rows are mostly read back with column(), which moves the cursor
 * to the end, so a check of the current row has to come before it.
 */
#include "job/DetailTable.h"
#include "GbkText.h"
#include "job/JobError.h"
#include "tests/support/JobBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace slipforge::job {
namespace {

using slipforge::testing::gbkJob;
using slipforge::testing::gbkRecord;

// Field 1 of a record is its type, so counting from 2 puts the value f<n> into field n. A
// fieldCount of 40 gives 39 values, f2 to f40.
std::string numberedValues(char type, int fieldCount) {
    std::vector<std::string> values;
    for (int n = 2; n <= fieldCount; ++n) values.push_back("f" + std::to_string(n));
    return gbkRecord(type, values);
}

// The job lines of a job with the given record lines from line 5 on.
JobLines job(const std::vector<std::string>& recordLines) {
    return JobLines::fromBytes(gbkJob({"1", "0", "20140101", "20141231"}, recordLines));
}

RecordSource sourceOf(const JobLines& lines) { return RecordSource{&lines, 5, lines.count(), ',', '"'}; }

// Column c_col<column> of every row, read the way the report engine reads them.
std::vector<std::string> column(DetailTable& table, int column) {
    std::vector<std::string> values;
    // Starting with first() makes the result independent of where the cursor stood. The loop ends
    // past the last row, where field() gives an empty string.
    for (table.first(); !table.atEnd(); table.next()) values.push_back(table.field("c_col" + std::to_string(column)));
    return values;
}

// Turns an expected JobError into its message for use in EXPECT_EQ. An exception of another type
// passes through and fails the test.
std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const JobError& error) {
        return error.what();
    }
    return "no failure";
}

// Loading leaves the cursor on the last row appended, so a reader has to call first() before
// walking the rows. At the end, next() stays there and field() gives an empty string instead of
// failing.
TEST(DetailTable, CursorStates) {
    auto table = makeDetailTable("mdtTemp2");
    EXPECT_TRUE(table->atEnd()) << "just opened";
    table->first();
    EXPECT_TRUE(table->atEnd()) << "first on an empty table";

    for (const char* value : {"one", "two"}) {
        table->append();
        table->setField("c_col1", value);
        table->post();
    }
    EXPECT_FALSE(table->atEnd()) << "after loading";
    EXPECT_EQ(table->field("c_col1"), "two") << "the last row appended is current";
    table->first();
    EXPECT_EQ(table->field("c_col1"), "one");
    table->next();
    EXPECT_EQ(table->field("c_col1"), "two");
    table->next();
    EXPECT_TRUE(table->atEnd()) << "past the last row";
    EXPECT_EQ(table->field("c_col1"), "");
    table->next();
    EXPECT_TRUE(table->atEnd());
    EXPECT_EQ(table->rowCount(), 2);

    // Closing drops the rows: the count goes from 2 to 0.
    table->close();
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_TRUE(table->atEnd());
}

// A column is found by its exact name: case counts, and c_col07 is not another spelling of c_col7.
// The row is not posted here, so the values come back from the row still being built.
TEST(DetailTable, ColumnsAreTheFortyDetailColumns) {
    auto table = makeDetailTable("mdtTemp2");
    table->append();
    for (int n = 1; n <= 40; ++n) table->setField("c_col" + std::to_string(n), std::to_string(n));
    EXPECT_EQ(table->field("c_col40"), "40");
    EXPECT_EQ(table->field("c_col7"), "7");
    for (const char* unknown : {"c_col0", "c_col41", "c_col07", "C_COL1", "c_col", "c_col1x", "", "col1"}) {
        const std::string expected = std::string("mdtTemp2: Field '") + unknown + "' not found";
        EXPECT_EQ(failureOf([&] { table->setField(unknown, "x"); }), expected);
        EXPECT_EQ(failureOf([&] { table->field(unknown); }), expected);
    }
}

// c_col1 is the second column defined here, so a lookup that took the position from the number in
// the name would reach b instead.
TEST(DetailTable, ColumnsOfAnyName) {
    DetailTable table("t");
    table.defineColumn("b", 300);
    table.defineColumn("c_col1", 300);
    table.open();
    table.append();
    table.setField("c_col1", "x");
    table.setField("b", "y");
    table.post();
    EXPECT_EQ(table.field("c_col1"), "x");
    EXPECT_EQ(table.field("b"), "y");
}

// The calls have an order: defineColumn() while the table is closed, then open(), then append(),
// and only then setField().
TEST(DetailTable, MisuseFailsWithTheTableName) {
    DetailTable table("mdtTemp3");
    table.defineColumn("c_col1", 300);
    EXPECT_EQ(failureOf([&] { table.append(); }), "mdtTemp3: Cannot perform this operation on a closed dataset");
    table.open();
    EXPECT_EQ(failureOf([&] { table.defineColumn("c_col2", 300); }),
              "mdtTemp3: Cannot perform this operation on an open dataset");
    EXPECT_EQ(failureOf([&] { table.setField("c_col1", "x"); }), "mdtTemp3: Dataset not in edit or insert mode");
}

// keptBytes counts GBK bytes, not characters. The name becomes part of the test name, so it must
// be unique within the suite.
struct CellCase {
    const char* name;
    std::string value;
    std::size_t keptBytes;
};

// googletest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of CellCase.
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class DetailCell : public ::testing::TestWithParam<CellCase> {};

// A long value keeps at most 300 bytes, and never half a Chinese character.
TEST_P(DetailCell, KeepsTheLongestWholeCharacterPrefix) {
    // The value is field 2 and so lands in c_col2. The field behind it shows that cutting a long
    // value does not disturb its neighbour.
    const JobLines lines = job({gbkRecord('2', {GetParam().value, "next"})});
    auto table = LoadDetailTable(sourceOf(lines), "mdtTemp2", '2');
    EXPECT_EQ(column(*table, 2), std::vector<std::string>{GetParam().value.substr(0, GetParam().keptBytes)});
    EXPECT_EQ(column(*table, 3), std::vector<std::string>{"next"});
}

std::string chinese(std::size_t characters) {
    std::string text;
    for (std::size_t i = 0; i < characters; ++i) text += gbk("基");
    return text;
}

// 151 Chinese characters are 302 bytes, and 150 of them fill 300 exactly. With x in front, 149
// characters end at byte 299 and byte 300 would be the first half of the next, so 299 bytes stay.
INSTANTIATE_TEST_SUITE_P(ColumnSize, DetailCell,
                         ::testing::Values(CellCase{"Short", "abc", 3},
                                           CellCase{"Exactly300", std::string(300, 'x'), 300},
                                           CellCase{"Over300", std::string(301, 'x'), 300},
                                           CellCase{"ChineseEndingOn300", chinese(151), 300},
                                           CellCase{"ChineseAcross300", "x" + chinese(151), 299}),
                         [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

// A record's type is its second byte, so the empty line and the one without a record match neither
// load. Record b1 has three fields, which leaves its row empty from c_col4 on.
TEST(LoadDetailTable, TakesTheRecordsOfItsTypeInJobLineOrder) {
    const JobLines lines = job({gbkRecord('1', {"header"}), gbkRecord('2', {"b1", "x"}), gbkRecord('3', {"t1"}), "",
                                "no record", gbkRecord('2', {gbk("基金"), "y", "last"}), gbkRecord('3', {"t2"})});
    auto balances = LoadDetailTable(sourceOf(lines), "mdtTemp2", '2');
    EXPECT_EQ(balances->name(), "mdtTemp2");
    EXPECT_EQ(balances->rowCount(), 2);
    EXPECT_FALSE(balances->atEnd());
    EXPECT_EQ(balances->field("c_col2"), gbk("基金")) << "the last row appended is current";
    EXPECT_EQ(column(*balances, 1), (std::vector<std::string>{"2", "2"}));
    EXPECT_EQ(column(*balances, 2), (std::vector<std::string>{"b1", gbk("基金")}));
    EXPECT_EQ(column(*balances, 4), (std::vector<std::string>{"", "last"})) << "the last field is stored too";
    EXPECT_EQ(column(*balances, 40), (std::vector<std::string>{"", ""}));

    auto transactions = LoadDetailTable(sourceOf(lines), "mdtTemp3", '3');
    EXPECT_EQ(column(*transactions, 2), (std::vector<std::string>{"t1", "t2"}));
}

// A quoted amount with a thousands separator stays in its cell and leaves the
// later cells in their columns.
TEST(LoadDetailTable, DelimiterInsideAQuotedValueStaysInItsCell) {
    // With the type in c_col1 the amount is field 4. Were it split at its comma, 1.000 would move
    // from c_col5 to c_col6.
    const JobLines lines = job({gbkRecord('2', {"000001", gbk("基金"), "1,0000", "1.000"})});
    auto balances = LoadDetailTable(sourceOf(lines), "mdtTemp2", '2');
    EXPECT_EQ(column(*balances, 4), (std::vector<std::string>{"1,0000"}));
    EXPECT_EQ(column(*balances, 5), (std::vector<std::string>{"1.000"}));
}

TEST(LoadDetailTable, NoRecordOfItsTypeGivesAnEmptyTableAtItsEnd) {
    const JobLines lines = job({gbkRecord('1', {"header"}), gbkRecord('3', {"t"})});
    auto table = LoadDetailTable(sourceOf(lines), "mdtTemp2", '2');
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_TRUE(table->atEnd());
}

TEST(LoadDetailTable, ReadsOnlyFromTheFirstRecordLineToTheLastLine) {
    std::vector<std::string> fileLines{"2"};
    for (const char* value : {"line2", "line3", "line4", "line5", "line6"})
        fileLines.push_back(gbkRecord('2', {value}));
    const JobLines lines = JobLines::fromBytes(gbkJob(fileLines));
    auto table = LoadDetailTable(RecordSource{&lines, 5, 5, ',', '"'}, "mdtTemp2", '2');
    EXPECT_EQ(column(*table, 2), std::vector<std::string>{"line5"});
}

TEST(LoadDetailTable, FortyFieldsFitFortyOneFail) {
    const JobLines forty = job({numberedValues('2', 40)});
    auto table = LoadDetailTable(sourceOf(forty), "mdtTemp2", '2');
    EXPECT_EQ(column(*table, 40), std::vector<std::string>{"f40"});

    const JobLines fortyOne = job({numberedValues('2', 41)});
    EXPECT_EQ(failureOf([&] { LoadDetailTable(sourceOf(fortyOne), "mdtTemp2", '2'); }),
              "mdtTemp2: Field 'c_col41' not found (job line 5 has more than 40 fields)");

    // Delimiters inside quoted values count for nothing: more than forty
    // commas, forty fields.
    std::vector<std::string> values;
    for (int n = 2; n <= 40; ++n) values.push_back("f" + std::to_string(n));
    // 39 commas separate the forty fields and two more stand inside this value, which makes 41.
    values.front() = "a,b,c";
    const JobLines quotedCommas = job({gbkRecord('2', values)});
    auto commas = LoadDetailTable(sourceOf(quotedCommas), "mdtTemp2", '2');
    EXPECT_EQ(column(*commas, 2), std::vector<std::string>{"a,b,c"});
    EXPECT_EQ(column(*commas, 40), std::vector<std::string>{"f40"});
}

// The two types are interleaved, and types 1 and 4 belong to neither table. Comparing all columns
// also shows that short records leave the rest of their row the same in both ways of loading.
TEST(loadDetailTables, OnePassFillsBothTablesAsSeparateLoadsDo) {
    const JobLines lines = job({gbkRecord('2', {"b1"}), gbkRecord('3', {"t1", "a"}), gbkRecord('1', {"h"}),
                                gbkRecord('3', {"t2", "b"}), gbkRecord('2', {"b2", "c", "d"}), gbkRecord('4', {"x"})});
    auto balances = makeDetailTable("mdtTemp2");
    auto transactions = makeDetailTable("mdtTemp3");
    loadDetailTables(sourceOf(lines), *balances, *transactions);
    auto separateBalances = LoadDetailTable(sourceOf(lines), "mdtTemp2", '2');
    auto separateTransactions = LoadDetailTable(sourceOf(lines), "mdtTemp3", '3');
    for (int n = 1; n <= DetailColumnCount; ++n) {
        EXPECT_EQ(column(*balances, n), column(*separateBalances, n)) << "c_col" << n;
        EXPECT_EQ(column(*transactions, n), column(*separateTransactions, n)) << "c_col" << n;
    }
    EXPECT_EQ(column(*balances, 2), (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(column(*transactions, 2), (std::vector<std::string>{"t1", "t2"}));
}

// The fields before the failing one are already in the row being built.
TEST(loadDetailTables, FailureKeepsTheFieldsStoredBeforeIt) {
    const JobLines lines = job({gbkRecord('3', {"t1"}), numberedValues('3', 41), gbkRecord('2', {"never"})});
    auto balances = makeDetailTable("mdtTemp2");
    auto transactions = makeDetailTable("mdtTemp3");
    EXPECT_EQ(failureOf([&] { loadDetailTables(sourceOf(lines), *balances, *transactions); }),
              "mdtTemp3: Field 'c_col41' not found (job line 6 has more than 40 fields)");
    // The unfinished row is counted and is the current one, so the count is 2 and c_col2 reads f2,
    // not t1.
    EXPECT_EQ(transactions->rowCount(), 2);
    EXPECT_EQ(transactions->field("c_col2"), "f2");
    EXPECT_EQ(transactions->field("c_col40"), "f40");
    EXPECT_EQ(balances->rowCount(), 0);
}

} // namespace
} // namespace slipforge::job
