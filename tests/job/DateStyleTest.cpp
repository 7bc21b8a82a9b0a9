/*
 * Runs FormatDate over a table of values, comparing each of four styles with the text or the
 * failure expected. A helper turns a JobError into text starting with "!", so one column holds
 * either outcome. The rows expect a cut by position into four, two and two bytes with no calendar
 * check: Dash copies the pieces, while the other styles read month and day as integers.
 */
#include "job/DateStyle.h"
#include "GbkText.h"
#include "job/JobError.h"

#include <gtest/gtest.h>

namespace slipforge::job {
namespace {

struct DateCase {
    const char* name;
    std::string value;
    // Expected results; a result starting with "!" is the expected failure message.
    std::string dash;
    // Month and day lose leading zeros here because they are read as numbers, while the year is
    // copied as it stands.
    std::string slash;
    std::string chinese; // UTF-8, compared after conversion to GBK
    // A month from 1 to 12 gives its name, and one outside that range its number, as in "13 10,
    // 2014".
    std::string english;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DateCase; without it a failure would print the struct's raw bytes.
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

// Only a JobError becomes text; another exception type escapes and fails the test.
std::string formatted(const std::string& value, DateStyle style) {
    try {
        return FormatDate(value, style);
    } catch (const JobError& error) {
        return std::string("!") + error.what();
    }
}

class DateStyles : public testing::TestWithParam<DateCase> {};

TEST_P(DateStyles, FormatInEveryStyle) {
    const DateCase& c = GetParam();
    EXPECT_EQ(formatted(c.value, DateStyle::Dash), c.dash);
    EXPECT_EQ(formatted(c.value, DateStyle::Slash), c.slash);
    // A failure message is UTF-8 already, so only a successful result is converted.
    const std::string chinese = c.chinese.starts_with("!") ? c.chinese : gbk(c.chinese.c_str());
    EXPECT_EQ(formatted(c.value, DateStyle::Chinese), chinese);
    EXPECT_EQ(formatted(c.value, DateStyle::English), c.english);
}

// Begins with the quote that closes the failing piece, so a row adds "!'" and the piece; an empty
// piece gives two quotes in a row.
const std::string Bad = "' is not a valid integer value";

// "2014-04-14" is cut into "2014", "-0" and "4-": the month reads as 0, then the day fails on its
// trailing sign. A wholly blank value gives empty text instead of failing, except in Dash.
INSTANTIATE_TEST_SUITE_P(
    Values, DateStyles,
    testing::Values(
        DateCase{"Ordinary", "20140414", "2014-04-14", "2014/4/14", "2014年4月14日", "April 14, 2014"},
        DateCase{"YearEnd", "20141231", "2014-12-31", "2014/12/31", "2014年12月31日", "December 31, 2014"},
        DateCase{"LeadingZeros", "20140105", "2014-01-05", "2014/1/5", "2014年1月5日", "January 5, 2014"},
        DateCase{"MonthZero", "20140010", "2014-00-10", "2014/0/10", "2014年0月10日", "0 10, 2014"},
        DateCase{"MonthThirteen", "20141310", "2014-13-10", "2014/13/10", "2014年13月10日", "13 10, 2014"},
        DateCase{"NoCalendarTest", "20140432", "2014-04-32", "2014/4/32", "2014年4月32日", "April 32, 2014"},
        DateCase{"Empty", "", "--", "", "", ""}, DateCase{"Blank", " \t ", " \t --", "", "", ""},
        DateCase{"SevenCharacters", "2014041", "2014-04-1", "2014/4/1", "2014年4月1日", "April 1, 2014"},
        DateCase{"SixCharacters", "201404", "2014-04-", "!'" + Bad, "!'" + Bad, "!'" + Bad},
        DateCase{"YearOnly", "2014", "2014--", "!'" + Bad, "!'" + Bad, "!'" + Bad},
        DateCase{"MonthNotANumber", "2014AB14", "2014-AB-14", "!'AB" + Bad, "!'AB" + Bad, "!'AB" + Bad},
        DateCase{"BothBadReportsTheMonth", "2014ABCD", "2014-AB-CD", "!'AB" + Bad, "!'AB" + Bad, "!'AB" + Bad},
        DateCase{"ExtraCharactersIgnored", "20140414xyz", "2014-04-14", "2014/4/14", "2014年4月14日", "April 14, 2014"},
        DateCase{"YearCopiedUnchecked", "ABCD0414", "ABCD-04-14", "ABCD/4/14", "ABCD年4月14日", "April 14, ABCD"},
        DateCase{"AlreadyWithHyphens", "2014-04-14", "2014--0-4-", "!'4-" + Bad, "!'4-" + Bad, "!'4-" + Bad},
        DateCase{"LeadingBlankShiftsPieces", " 20140101", " 201-40-10", " 201/40/10", " 201年40月10日", "40 10,  201"},
        DateCase{"LeadingSpaceAndSigns", "2014 7-1", "2014- 7--1", "2014/7/-1", "2014年7月-1日", "July -1, 2014"},
        DateCase{"PlusSign", "2014+4+0", "2014-+4-+0", "2014/4/0", "2014年4月0日", "April 0, 2014"},
        DateCase{"TrailingBlankFails", "20144 14", "2014-4 -14", "!'4 " + Bad, "!'4 " + Bad, "!'4 " + Bad},
        DateCase{"NegativeZeroMonth", "2014-014", "2014--0-14", "2014/0/14", "2014年0月14日", "0 14, 2014"},
        DateCase{"SignAloneFails", "2014+", "2014-+-", "!'+" + Bad, "!'+" + Bad, "!'+" + Bad},
        DateCase{"DollarHexPrefixFails", "2014$114", "2014-$1-14", "!'$1" + Bad, "!'$1" + Bad, "!'$1" + Bad},
        DateCase{"LetterHexPrefixFails", "201404x1", "2014-04-x1", "!'x1" + Bad, "!'x1" + Bad, "!'x1" + Bad},
        DateCase{"SpaceThenSignFails", "2014- 14", "2014-- -14", "!'- " + Bad, "!'- " + Bad, "!'- " + Bad}),
    [](const testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

// The failing piece is reported in UTF-8, whatever GBK bytes it holds.
TEST(DateStyles, ChinesePieceIsReportedReadably) {
    // Dash is left out because it converts nothing and so cannot fail on a piece.
    for (const DateStyle style : {DateStyle::Slash, DateStyle::Chinese, DateStyle::English}) {
        // The character takes two bytes in GBK and so fills the month exactly.
        EXPECT_EQ(formatted(gbk("2014中14"), style), "!'中" + Bad);
        // The day is empty and would fail too, but the month is reported first.
        EXPECT_EQ(formatted("2014" + gbk("中"), style), "!'中" + Bad);
    }
    EXPECT_EQ(formatted(gbk("2014中14"), DateStyle::Dash), gbk("2014-中-14"));
}

} // namespace
} // namespace slipforge::job
