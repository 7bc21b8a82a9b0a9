/*
 * Sets a width and a text on a WrappingBox and compares the visual lines it reads back with the
 * expected ones. Text goes in and comes out as GBK bytes, so literals written in UTF-8 pass
 * through gbk() both on the way in and for the expected lines. The break rules are checked case by
 * case in one table; the tests after it cover how lines are counted and added, what a new width
 * does to text already set, and how much of a long line is handed back.
 */
#include "job/WrappingBox.h"
#include "GbkText.h"

#include <gtest/gtest.h>

#include <vector>

namespace slipforge::job {
namespace {

// Lines are numbered from 1, so the loop includes count() itself. A box without text gives an
// empty vector, which differs from a box with one empty line.
std::vector<std::string> visualLines(const WrappingBox& box) {
    std::vector<std::string> lines;
    for (int n = 1; n <= box.count(); ++n) lines.push_back(box.line(n));
    return lines;
}

TEST(WrappingBox, WrappingWidthLeavesOutBordersScrollBarAndMargins) {
    WrappingBox box;
    // A new box has the design width of 113 px. The frame parts take 23 px whatever the width: 113
    // - 23 = 90 and 550 - 23 = 527.
    EXPECT_EQ(box.width(), 113);
    EXPECT_EQ(box.wrappingWidth(), 90);
    box.setWidth(550);
    EXPECT_EQ(box.wrappingWidth(), 527);
}

struct BreakCase {
    const char* name;
    int width;
    std::string text; // UTF-8, set as GBK
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BreakCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

class Breaking : public testing::TestWithParam<BreakCase> {};

TEST_P(Breaking, BreaksIntoVisualLines) {
    WrappingBox box;
    box.setWidth(GetParam().width);
    box.setText(gbk(GetParam().text.c_str()));
    std::vector<std::string> expected;
    for (const std::string& line : GetParam().lines) expected.push_back(gbk(line.c_str()));
    EXPECT_EQ(visualLines(box), expected);
}

// At the design width the wrapping width is 90 px: digits are 6 px, the space
// 3 px, "i" 2 px, "W" 11 px, Chinese characters 12 px.
INSTANTIATE_TEST_SUITE_P(
    Rules, Breaking,
    testing::Values(
        BreakCase{"AccountNumbersOnePerLine",
                  113,
                  "123456789012 234567890123 345678901234",
                  {"123456789012 ", "234567890123 ", "345678901234"}},
        BreakCase{"BlankRunStaysAtTheEndOfItsLine", 113, "12345678901234   \t 1", {"12345678901234   \t ", "1"}},
        BreakCase{"LastWordJustFits", 113, "12345678901 W1ii", {"12345678901 W1ii"}},
        BreakCase{"LastWordOnePixelOver", 113, "12345678901 W1iii", {"12345678901 ", "W1iii"}},
        BreakCase{"TrailingBlanksNeverStartALine", 113, "123456789012345     ", {"123456789012345     "}},
        BreakCase{"LongWordBreaksWhereItStopsFitting", 113, "1234567890123456789", {"123456789012345", "6789"}},
        BreakCase{"FontTableWideLetters", 113, "WWWWWWWWW", {"WWWWWWWW", "W"}},
        BreakCase{"FontTableNarrowLetters", 113, std::string(46, 'i'), {std::string(45, 'i'), "i"}},
        BreakCase{"ChineseBreaksBetweenCharacters", 113, "基金管理有限公司澄川", {"基金管理有限公", "司澄川"}},
        BreakCase{"ChineseAfterDigits", 113, "123456789012基金", {"123456789012基", "金"}},
        BreakCase{"DigitsAfterChinese", 113, "基金123456789012", {"基金", "123456789012"}},
        BreakCase{"LeadingBlanksStayOnLineOne", 113, "  12345", {"  12345"}},
        BreakCase{"IdeographicSpacesIndentLineOne", 113, "　　基金管理有限", {"　　基金管理有", "限"}},
        BreakCase{"HardLinesBreakApart", 550, "a\r\n\r\nb\nc\rd", {"a", "", "b", "c", "d"}},
        BreakCase{"EmptyLastHardLineNotCounted", 550, "a\r\n", {"a"}},
        BreakCase{"NarrowerThanOneCharacter", 0, "ab  c", {"a", "b  ", "c"}}),
    [](const testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

TEST(WrappingBox, CountAndAddLine) {
    WrappingBox box;
    EXPECT_EQ(box.count(), 0) << "new box";
    box.setText("abc");
    box.clear();
    EXPECT_EQ(box.count(), 0) << "cleared box";
    EXPECT_EQ(box.line(1), "");

    // An added line counts even when it is empty, because it brings its own line break; a box that
    // was only cleared has no line at all.
    box.addLine("");
    EXPECT_EQ(box.count(), 1) << "an empty added line";
    EXPECT_EQ(box.line(1), "");

    box.clear();
    box.addLine("12345");
    EXPECT_EQ(visualLines(box), std::vector<std::string>{"12345"}) << "the appended line break adds no line";
    box.addLine("678");
    EXPECT_EQ(visualLines(box), (std::vector<std::string>{"12345", "678"})) << "added to a box with text";

    box.setText("12345");
    // setText leaves "12345" without a line break at its end, unlike addLine. The added text must
    // still start on a line of its own and not continue the last one.
    box.addLine("678");
    EXPECT_EQ(visualLines(box), (std::vector<std::string>{"12345", "678"}));
    // A number outside 1 to count() gives an empty string, not an error.
    EXPECT_EQ(box.line(0), "");
    EXPECT_EQ(box.line(3), "");
}

TEST(WrappingBox, SettingTheWidthBreaksAgainAtOnce) {
    WrappingBox box;
    // Each number is 12 x 6 = 72 px wide. With the space the pair takes 147 px: too wide for 90,
    // but within the 527 px that the box has at width 550.
    box.addLine("123456789012 234567890123");
    EXPECT_EQ(box.count(), 2);
    box.setWidth(550);
    EXPECT_EQ(visualLines(box), std::vector<std::string>{"123456789012 234567890123"});
    box.setWidth(113);
    EXPECT_EQ(box.count(), 2);
}

TEST(WrappingBox, StatementAccountListGivesOneAccountALine) {
    std::string accounts;
    std::vector<std::string> expected;
    for (int n = 1; n <= 12; ++n) {
        // The sum stays at eight digits for all twelve values of n (the last is 10095028), so each
        // account has 12 digits and takes 72 px. A second one on the same line would need 147 px
        // of the 90.
        const std::string account = "1010" + std::to_string(10000000 + n * 7919);
        accounts += (n > 1 ? " " : "") + account;
        // The separating blank stays at the end of the line it follows, so only the last account
        // comes back without one.
        expected.push_back(account + (n < 12 ? " " : ""));
    }
    WrappingBox box;
    box.clear();
    box.addLine(accounts);
    EXPECT_EQ(visualLines(box), expected);
}

// The two certifying sentences of the balance certificates with typical values
// take two or three lines at 550 px; the lines put together are the sentence.
TEST(WrappingBox, CertifyingSentencesTakeTwoOrThreeLines) {
    const std::string chinese = gbk("　　兹证明截止2014年4月14日，投资者张三丰，（身份证号：110101199001011234)，"
                                    "持有的澄川基金管理有限公司的基金份额及该等份额的资产总值如下：");
    const std::string english = "This is to certify that, effective as of April 14, 2014, the account balance and "
                                "value of fund units held by ZHANG SANFENG(ID:110101199001011234),in funds managed "
                                "by ZQV Fund Management Co, Ltd are as follows:";
    WrappingBox box;
    for (const std::string& sentence : {chinese, english}) {
        box.setWidth(550);
        box.clear();
        box.setText(sentence);
        EXPECT_GE(box.count(), 2);
        EXPECT_LE(box.count(), 3);
        std::string joined;
        // The sentences hold no line breaks of their own, so the joined lines equal the input only
        // if wrapping neither drops a blank nor adds a byte.
        for (const std::string& line : visualLines(box)) joined += line;
        EXPECT_EQ(joined, sentence);
    }
    box.setText(chinese);
    EXPECT_TRUE(box.line(1).starts_with(gbk("　　兹证明")));
}

TEST(WrappingBox, LineIsReadBackAsAtMost4096WholeCharacterBytes) {
    WrappingBox box;
    box.setText("a" + std::string(5000, ' ') + "b");
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.line(1), "a" + std::string(4095, ' '));

    std::string chinese = "x";
    // The single-byte "x" puts each two-byte character at an odd offset. Byte 4096 would be the
    // first half of a character, so the line ends after 1 + 2 x 2047 = 4095 bytes.
    for (int i = 0; i < 3000; ++i) chinese += gbk("基");
    // Wide enough for 3000 characters of 12 px, 36000 px in all, so that the byte limit alone
    // shortens the line.
    box.setWidth(100000);
    box.setText(chinese);
    EXPECT_EQ(box.count(), 1);
    EXPECT_EQ(box.line(1), chinese.substr(0, 4095));
}

} // namespace
} // namespace slipforge::job
