/*
 * Exercises the conversion between GBK bytes and QString in both directions, and the function that
 * finds where GBK text can be cut at a byte limit without splitting a character. The tests share
 * one rule for dividing bytes into characters: a lead byte from 0x81 to 0xFE forms a pair only
 * with a valid trail byte, and otherwise counts as one byte. The cutting function is held against
 * a table of cases and then against a plain forward reader.
 */
#include "job/Gbk.h"

#include <gtest/gtest.h>

#include <vector>

namespace slipforge::job {
namespace {

TEST(Gbk, DecodesCodePage936) {
    EXPECT_EQ(fromGbk("\x80"), QString(QChar(0x20AC))) << "the euro sign";
    EXPECT_EQ(fromGbk("\xC4\xE3\xBA\xC3, ABC"), QStringLiteral("你好, ABC"));
    EXPECT_EQ(fromGbk("\xA1\xA1"), QString(QChar(0x3000))) << "the ideographic space";
    EXPECT_EQ(fromGbk("\xC4\xEA\xD4\xC2\xC8\xD5"), QStringLiteral("年月日"));
    // QString treats a null and an empty string as equal, so this does not settle which of the two
    // is returned.
    EXPECT_EQ(fromGbk(""), QString());
}

TEST(Gbk, EncodesCodePage936) {
    EXPECT_EQ(toGbk(QStringLiteral("年月日")), "\xC4\xEA\xD4\xC2\xC8\xD5");
    EXPECT_EQ(toGbk(QString(QChar(0x20AC))), "\x80");
    const QString sentence = QStringLiteral("　　兹证明截止2014年4月14日，投资者张三（身份证号：X)");
    EXPECT_EQ(fromGbk(toGbk(sentence)), sentence);
}

// The emoji is two QChars, a surrogate pair, yet it must give a single byte: a, one substitute, z.
// Which byte is substituted is left open.
TEST(Gbk, UnmappableCharacterBecomesOneByte) { EXPECT_EQ(toGbk(QString::fromUtf8("a\xF0\x9F\x98\x80z")).size(), 3u); }

// Every lead byte followed by every possible second byte: a second byte that
// cannot end the character is decoded on its own, and nothing after it is lost.
TEST(Gbk, InvalidSequencesNeverSwallowWhatFollows) {
    const QString replacement(QChar::ReplacementCharacter);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int second = 0; second <= 0xFF; ++second) {
            // Built from single characters because second can be 0, which would end a C string
            // early.
            const std::string bytes{static_cast<char>(lead), static_cast<char>(second), '\n'};
            const QString text = fromGbk(bytes);
            // A valid pair gives one QChar, so the newline makes the size 2. Lead 0x81 with second
            // 0x0A is no pair and gives a replacement character and two newlines.
            const bool isTrail = second >= 0x40 && second <= 0xFE && second != 0x7F;
            if (isTrail)
                EXPECT_EQ(text.size(), 2) << std::hex << lead << " " << second;
            else
                EXPECT_EQ(text, replacement + fromGbk(std::string(1, static_cast<char>(second))) + "\n")
                    << std::hex << lead << " " << second;
        }
    }
}

TEST(Gbk, LeadByteAtTheEndIsReplaced) {
    EXPECT_EQ(fromGbk("ab\x81"), QStringLiteral("ab\uFFFD"));
    EXPECT_EQ(fromGbk("\xC4\xE3\xC4"), QStringLiteral("你\uFFFD"));
    EXPECT_EQ(fromGbk("\x81\x81\x81").size(), 2) << "a pair, then a lone lead byte";
}

struct PrefixCase {
    const char* name;
    std::string bytes;
    std::size_t limit;
    std::size_t expected;
};

void PrintTo(const PrefixCase& c, std::ostream* os) { *os << c.name; }

class WholeCharacterPrefix : public testing::TestWithParam<PrefixCase> {};

TEST_P(WholeCharacterPrefix, NeverEndsInsideADoubleByteCharacter) {
    EXPECT_EQ(wholeCharacterPrefix(GetParam().bytes, GetParam().limit), GetParam().expected);
}

// In PairAcrossTheLimit a ends at 1 and the pair at 3, so limit 2 gives 1. In
// TrailByteValueAfterAPairIsNotATrail the value 0xE3 could open a pair, but it already closes the
// one begun by 0xC4, so 0x40 stands alone and 3 is a boundary.
INSTANTIATE_TEST_SUITE_P(Cases, WholeCharacterPrefix,
                         testing::Values(PrefixCase{"ShorterThanTheLimit", "abc", 5, 3},
                                         PrefixCase{"AsciiCutAtTheLimit", "abcdef", 4, 4},
                                         PrefixCase{"PairEndsOnTheLimit", "\xC4\xE3\xBA\xC3", 2, 2},
                                         PrefixCase{"PairAcrossTheLimit", "a\xC4\xE3\xBA\xC3", 2, 1},
                                         PrefixCase{"LeadByteWithoutTrailIsWhole", "\x81 \x81 ", 3, 3},
                                         PrefixCase{"TrailByteValueAfterAPairIsNotATrail", "\xC4\xE3\x40\x40", 3, 3},
                                         PrefixCase{"ZeroLimit", "\xC4\xE3", 0, 0},
                                         PrefixCase{"LoneLeadByteAtTheEnd", "ab\x81", 2, 2}),
                         [](const testing::TestParamInfo<PrefixCase>& info) { return std::string(info.param.name); });

// The reference: read the characters from the start and stop before the one
// that would pass the limit.
std::size_t prefixByReadingForward(const std::string& bytes, std::size_t limit) {
    // Takes unsigned char because a plain char may be signed, and 0x81 would then compare as a
    // negative number.
    auto lead = [](unsigned char c) { return c >= 0x81 && c <= 0xFE; };
    auto trail = [](unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; };
    // Stays on a character boundary within the limit, so it is a valid result whenever the loop
    // stops.
    std::size_t end = 0;
    while (end < bytes.size()) {
        // The trail byte is looked up even past the limit; otherwise a pair across the limit would
        // pass for a single byte and be cut in half.
        const bool pair = lead(static_cast<unsigned char>(bytes[end])) && end + 1 < bytes.size() &&
                          trail(static_cast<unsigned char>(bytes[end + 1]));
        const std::size_t next = end + (pair ? 2 : 1);
        if (next > limit) break;
        end = next;
    }
    return end;
}

// Every text of up to six bytes drawn from bytes of each kind: blank, trail
// only, neither, the euro sign, lead, last lead, never valid.
TEST(WholeCharacterPrefix, AgreesWithReadingFromTheStartForEveryShortText) {
    const std::string kinds = "\x20\x40\x7F\x80\x81\xFE\xFF";
    std::vector<std::string> texts{""};
    for (std::size_t length = 1; length <= 6; ++length) {
        // Collected apart, since appending to texts while looping over it would invalidate the
        // loop's iterators.
        std::vector<std::string> longer;
        for (const std::string& text : texts)
            if (text.size() == length - 1)
                for (const char kind : kinds) longer.push_back(text + kind);
        texts.insert(texts.end(), longer.begin(), longer.end());
    }
    // There are 137257 texts, so ASSERT stops at the first mismatch instead of flooding the
    // report.
    for (const std::string& text : texts)
        for (std::size_t limit = 0; limit <= text.size(); ++limit)
            ASSERT_EQ(wholeCharacterPrefix(text, limit), prefixByReadingForward(text, limit))
                << testing::PrintToString(text) << " limit " << limit;
}

} // namespace
} // namespace slipforge::job
