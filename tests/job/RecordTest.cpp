#include "job/Record.h"
#include "GbkText.h"
#include "tests/support/JobBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace slipforge::job {
namespace {

TEST(RecordType, IsTheSecondByte) {
    EXPECT_EQ(recordType("\"1\",\"x\""), '1');
    EXPECT_EQ(recordType("x2"), '2');
    EXPECT_EQ(recordType("\"3"), '3');
    EXPECT_EQ(recordType("\""), '\0');
    EXPECT_EQ(recordType(""), '\0');
}

struct HeaderCase {
    const char* name;
    std::string job;
    int lastLine;
    int expectedHeaderLine;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class HeaderSearch : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderSearch, FindsTheFirstHeaderAmongTheRecordLines) {
    const JobLines lines = JobLines::fromBytes(GetParam().job);
    const int headerLine = FindHeaderRecord(lines, 5, GetParam().lastLine).value_or(1);
    EXPECT_EQ(headerLine, GetParam().expectedHeaderLine);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, HeaderSearch,
    ::testing::Values(HeaderCase{"AfterDetailRecords", "2\n0\n\n\n\"2\",\"a\"\n\"3\",\"b\"\n\"1\",\"h\"\n", 7, 7},
                      HeaderCase{"FirstOfTwo", "2\n0\n\n\n\"1\",\"first\"\n\"1\",\"second\"\n", 6, 5},
                      HeaderCase{"NoneLeavesItUnchanged", "2\n0\n\n\n\"2\",\"a\"\n\n", 6, 1},
                      HeaderCase{"ParameterLinesAreNoRecords", "2\n0\n\"1\",\"a\"\n\"1\",\"b\"\n\"2\",\"c\"\n", 5, 1},
                      HeaderCase{"PastTheLastLineIsNotRead", "2\n0\n\n\n\"2\",\"a\"\n\"1\",\"h\"\n", 5, 1},
                      HeaderCase{"LastLineBeyondTheFile", "2\n0\n\n\n\"1\",\"h\"\n", 1000, 5},
                      HeaderCase{"FirstByteIsNotExamined", "2\n0\n\n\nx1\n", 5, 5}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

struct SplitCase {
    const char* name;
    std::string line;
    char delimiter;
    char quote;
    std::vector<std::string> values;
    bool endsWithLastField; // false when every field is followed by a delimiter
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, GivesNumberedFieldsAndTheLastFieldMark) {
    const SplitCase& c = GetParam();
    const std::vector<RecordField> fields = SplitRecord(c.line, c.delimiter, c.quote);
    std::vector<std::string> values;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        values.push_back(fields[i].value);
        EXPECT_EQ(fields[i].number, static_cast<int>(i) + 1);
        const bool isLast = i + 1 == fields.size() && c.endsWithLastField;
        EXPECT_EQ(fields[i].followedByDelimiter, !isLast) << "field " << i + 1;
    }
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(CountRecordFields(c.line, c.delimiter, c.quote), static_cast<int>(fields.size()));
}

const std::vector<std::string> none;

INSTANTIATE_TEST_SUITE_P(
    WellFormed, Split,
    ::testing::Values(
        SplitCase{"Header", R"("1","a","b")", ',', '"', {"1", "a", "b"}, true},
        SplitCase{"EmptyLine", "", ',', '"', none, false},
        SplitCase{"EmptyValues", R"("1","","")", ',', '"', {"1", "", ""}, true},
        SplitCase{"BlanksInsideQuotesRemovedAtTheEnds", R"("1"," a b ","c")", ',', '"', {"1", "a b", "c"}, true},
        SplitCase{"BlanksAfterTheFinalQuote", "\"1\",\"a\"  \t", ',', '"', {"1", "a"}, true},
        SplitCase{"TrailingDelimiterMeansNoLastField", R"("1","a",)", ',', '"', {"1", "a"}, false},
        SplitCase{"OtherDelimiterAndQuote", "'1'|'a'|'b'", '|', '\'', {"1", "a", "b"}, true},
        SplitCase{"ChineseValues", gbk(R"("1","张三","北京市")"), ',', '"', {"1", gbk("张三"), gbk("北京市")}, true},
        SplitCase{"NoDelimiterAtAll", "1", ',', '"', {""}, true}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Malformed, Split,
    ::testing::Values(
        // Without quotes every value loses its last character and every later
        // value also its first one.
        SplitCase{"Unquoted", "abc,defg,hij", ',', '"', {"ab", "ef", "i"}, true},
        SplitCase{"UnquotedShortValues", "1,ab,c,de", ',', '"', {"", "", "", ""}, true},
        SplitCase{"QuoteInsideAValueIsRemoved", R"("1","a"b","c")", ',', '"', {"1", "ab", "c"}, true},
        SplitCase{"QuoteInsideTheLastFieldIsKept", R"("1","x","a"b")", ',', '"', {"1", "x", "a\"b"}, true},
        SplitCase{"LetterQuoteRemovedInBothCases", "Q1Q,QaqbQ,QcqQ", ',', 'Q', {"1", "ab", "cq"}, true},
        SplitCase{"LowerCaseLetterQuote", "q1q,qAQbq,qcq", ',', 'q', {"1", "Ab", "c"}, true},
        // A blank after the delimiter is taken for the opening quote, which then
        // stays on the value.
        SplitCase{"BlanksAroundTheDelimiter", R"("1" , "a")", ',', '"', {"1", "\"a"}, true},
        // The characters dropped next to a delimiter or at the end are whole
        // characters, never half of a Chinese one.
        SplitCase{"UnquotedChinese", gbk("中文,天地"), ',', '"', {gbk("中"), ""}, true},
        SplitCase{"UnquotedChineseLastField", gbk("\"1\",\"中文"), ',', '"', {"1", gbk("中")}, true},
        SplitCase{"QuoteByteInsideAChineseCharacterIsKept", "Q1Q,Q\x81QxQ,QbQ", ',', 'Q', {"1", "\x81Qx", "b"}, true}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// In a quoted record (one that begins and ends with the quote character) only
// a delimiter between a closing and an opening quote separates fields; any
// other record is split at every delimiter.
INSTANTIATE_TEST_SUITE_P(
    DelimiterInsideAValue, Split,
    ::testing::Values(
        SplitCase{"Address",
                  gbk(R"("1","张三","上海市浦东新区陆家嘴环路1000号,恒生银行大厦28楼","200120")"),
                  ',',
                  '"',
                  {"1", gbk("张三"), gbk("上海市浦东新区陆家嘴环路1000号,恒生银行大厦28楼"), "200120"},
                  true},
        SplitCase{"Amount", R"("2","000001","1,0000","1.000")", ',', '"', {"2", "000001", "1,0000", "1.000"}, true},
        SplitCase{"DelimiterAloneAsValues", R"(",","a",",",",")", ',', '"', {",", "a", ",", ","}, true},
        SplitCase{"InTheLastField", R"("1","a","b,c")", ',', '"', {"1", "a", "b,c"}, true},
        SplitCase{"QuotedShortValues", R"("1","ab,cd","e")", ',', '"', {"1", "ab,cd", "e"}, true},
        SplitCase{"OnlyOneSideQuoted", R"("1","a",b","c,"d")", ',', '"', {"1", "a,b", "c,\"d"}, true},
        SplitCase{"BlanksBetweenQuoteAndDelimiter", R"("1" ,"a,b"," c")", ',', '"', {"1", "a,b", "c"}, true},
        SplitCase{"BlanksAfterTheFinalQuote", "\"1\",\"a,b\"\t ", ',', '"', {"1", "a,b"}, true},
        SplitCase{"OtherDelimiterAndQuote", "'1'|'a|b'|'c'", '|', '\'', {"1", "a|b", "c"}, true},
        // Whole characters are read: a trail byte equal to the delimiter stays
        // in its Chinese character.
        SplitCase{"DelimiterAsTrailByte", "\"1\"|\"\x81|x\"|\"b\"", '|', '"', {"1", "\x81|x", "b"}, true},
        // Not in the quoted form: split at every delimiter, as unquoted records.
        SplitCase{"NoClosingQuote", R"("1","ab,cd",x)", ',', '"', {"1", "a", "d"}, false},
        SplitCase{"NoOpeningQuote", R"(1","ab,cd","e")", ',', '"', {"1", "a", "d", "e"}, true},
        SplitCase{"ClosingQuoteInsideAChineseCharacter", "Q1Q,Qa,b\x81Q", ',', 'Q', {"1", "", ""}, true}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// A header record longer than a job line keeps the fields before the cut; the
// field cut there becomes the last field and loses its final character.
TEST(Split, LineCutAtTheLimitEndsInALastField) {
    const std::string longValue(5000, 'v');
    const JobLines lines = JobLines::fromBytes(slipforge::testing::gbkRecord('1', {"a", longValue, "b"}));
    const std::vector<RecordField> fields = SplitRecord(lines.line(1), ',', '"');
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[1].value, "a");
    EXPECT_EQ(fields[2].value, std::string(4096 - 9 - 1, 'v'));
    EXPECT_FALSE(fields[2].followedByDelimiter);
}

TEST(Split, FortySixFieldHeader) {
    std::vector<std::string> values;
    for (int n = 2; n <= 46; ++n) values.push_back("v" + std::to_string(n));
    const std::vector<RecordField> fields = SplitRecord(slipforge::testing::gbkRecord('1', values), ',', '"');
    ASSERT_EQ(fields.size(), 46u);
    EXPECT_EQ(fields[42].value, "v43");
    EXPECT_TRUE(fields[42].followedByDelimiter);
    EXPECT_EQ(fields[45].number, 46);
    EXPECT_EQ(fields[45].value, "v46");
    EXPECT_FALSE(fields[45].followedByDelimiter);
}

} // namespace
} // namespace slipforge::job
