#include "job/Gbk.h"

#include <gtest/gtest.h>

namespace slipforge::job {
namespace {

TEST(Gbk, DecodesCodePage936) {
    EXPECT_EQ(fromGbk("\x80"), QString(QChar(0x20AC))) << "the euro sign";
    EXPECT_EQ(fromGbk("\xC4\xE3\xBA\xC3, ABC"), QStringLiteral("你好, ABC"));
    EXPECT_EQ(fromGbk("\xA1\xA1"), QString(QChar(0x3000))) << "the ideographic space";
    EXPECT_EQ(fromGbk("\xC4\xEA\xD4\xC2\xC8\xD5"), QStringLiteral("年月日"));
    EXPECT_EQ(fromGbk(""), QString());
}

TEST(Gbk, EncodesCodePage936) {
    EXPECT_EQ(toGbk(QStringLiteral("年月日")), "\xC4\xEA\xD4\xC2\xC8\xD5");
    EXPECT_EQ(toGbk(QString(QChar(0x20AC))), "\x80");
    const QString sentence = QStringLiteral("　　兹证明截止2014年4月14日，投资者张三（身份证号：X)");
    EXPECT_EQ(fromGbk(toGbk(sentence)), sentence);
}

TEST(Gbk, UnmappableCharacterBecomesOneByte) {
    EXPECT_EQ(toGbk(QString::fromUtf8("a\xF0\x9F\x98\x80z")).size(), 3u);
}

// Every lead byte followed by every possible second byte: a second byte that
// cannot end the character is decoded on its own, and nothing after it is lost.
TEST(Gbk, InvalidSequencesNeverSwallowWhatFollows) {
    const QString replacement(QChar::ReplacementCharacter);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int second = 0; second <= 0xFF; ++second) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(second), '\n'};
            const QString text = fromGbk(bytes);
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

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeCharacterPrefix,
    testing::Values(PrefixCase{"ShorterThanTheLimit", "abc", 5, 3},
                    PrefixCase{"AsciiCutAtTheLimit", "abcdef", 4, 4},
                    PrefixCase{"PairEndsOnTheLimit", "\xC4\xE3\xBA\xC3", 2, 2},
                    PrefixCase{"PairAcrossTheLimit", "a\xC4\xE3\xBA\xC3", 2, 1},
                    PrefixCase{"LeadByteWithoutTrailIsWhole", "\x81 \x81 ", 3, 3},
                    PrefixCase{"TrailByteValueAfterAPairIsNotATrail", "\xC4\xE3\x40\x40", 3, 3},
                    PrefixCase{"ZeroLimit", "\xC4\xE3", 0, 0},
                    PrefixCase{"LoneLeadByteAtTheEnd", "ab\x81", 2, 2}),
    [](const testing::TestParamInfo<PrefixCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace slipforge::job
