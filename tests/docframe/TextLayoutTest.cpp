/*
 * Checks how text is broken into lines and placed in a box, all in millimetres. Captions are split
 * at carriage returns, text is wrapped to a width, and whole blocks are laid out either in a box
 * that takes its size from the text or in one of fixed size that drops the lines it cannot hold.
 * Apart from the last test, those that need a font share one with an em of 4 mm, so expected
 * positions can be worked out by hand. Tables of cases feed the parameterised suites.
 */
#include "docframe/TextLayout.h"
#include "docframe/Fonts.h"

#include <gtest/gtest.h>

namespace slipforge::docframe {
namespace {

// "宋体" at 72/25.4 * 4 pt: one em is 4 mm, an ASCII character 2 mm, a line 4 mm
// high with its baseline 3.4375 mm below its top.
const FontSpec Song{QStringLiteral("宋体"), 4 * 72 / 25.4, false};
constexpr double Em = 4.0;
// The baseline lies 220/256 of an em below the line's top, so it scales with the font size.
constexpr double Ascent = 4.0 * 220 / 256;
// Absorbs floating-point error only: a layout that rounded 3.4375 mm to hundredths would fail.
constexpr double Near = 1e-9;

QStringList texts(const TextBlock& block) {
    QStringList lines;
    for (const TextLine& line : block.lines) lines << line.text;
    return lines;
}

struct CaptionCase {
    QString caption;
    QStringList lines;
};

class CaptionLinesTest : public ::testing::TestWithParam<CaptionCase> {};

// "a\r\nb" gives two lines, not three, and "a\nb" joins up as "ab". Two carriage returns in a row
// leave an empty line between them, while an empty caption has no line at all.
TEST_P(CaptionLinesTest, CarriageReturnsBreakAndLineFeedsAreDropped) {
    EXPECT_EQ(captionLines(GetParam().caption), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Captions, CaptionLinesTest,
                         ::testing::Values(CaptionCase{QString(), {}}, CaptionCase{"ab", {"ab"}},
                                           CaptionCase{"a\rb", {"a", "b"}}, CaptionCase{"a\r\nb", {"a", "b"}},
                                           CaptionCase{"a\nb", {"ab"}}, CaptionCase{"a\r\rb", {"a", "", "b"}}));

// The left edge follows from a 12 mm text in a box from 10 to 30 mm: left keeps 10, right gives 30
// - 12 = 18, centre 10 + (20 - 12) / 2 = 14.
struct AutoSizeCase {
    Align alignment;
    double expectedLeft;
};

class AutoSizeTest : public ::testing::TestWithParam<AutoSizeCase> {};

// Design box from 10 to 30 mm; the caption's widest line is 6 ASCII characters, 12 mm.
TEST_P(AutoSizeTest, BoxTakesTheWidestLineAndKeepsTheEdgeItsAlignmentNames) {
    const TextBlock block = layoutAutoSized("abc\rabcdef", Song, GetParam().alignment, {10, 50, 20, 1});
    EXPECT_NEAR(block.box.left, GetParam().expectedLeft, Near);
    EXPECT_NEAR(block.box.width, 12, Near);
    EXPECT_NEAR(block.box.top, 50, Near);
    // The design height of 1 mm is not kept: two lines of 4 mm make the box 8 mm high.
    EXPECT_NEAR(block.box.height, 2 * Em, Near);
    ASSERT_EQ(texts(block), (QStringList{"abc", "abcdef"}));
    EXPECT_NEAR(block.lines[0].baseline, 50 + Ascent, Near);
    EXPECT_NEAR(block.lines[1].baseline, 50 + Em + Ascent, Near);
    EXPECT_NEAR(block.lines[1].x, block.box.left, Near);
    EXPECT_NEAR(block.lines[1].width, 12, Near);
    // The 6 mm line is aligned inside the new 12 mm box, not the design box, so it is shifted by
    // 0, 6 or 3 mm.
    const double shortLineX = GetParam().alignment == Align::Left    ? block.box.left
                              : GetParam().alignment == Align::Right ? block.box.right() - 6
                                                                     : block.box.left + 3;
    EXPECT_NEAR(block.lines[0].x, shortLineX, Near);
}

INSTANTIATE_TEST_SUITE_P(Alignments, AutoSizeTest,
                         ::testing::Values(AutoSizeCase{Align::Left, 10}, AutoSizeCase{Align::Right, 18},
                                           AutoSizeCase{Align::Centre, 14}));

// 150 characters of 2 mm make 300 mm from a 20 mm design box: an auto-sized caption breaks at
// carriage returns, not at a width.
TEST(AutoSize, LongCaptionStaysOneLinePastTheBandEdge) {
    const QString caption(150, QLatin1Char('x'));
    const TextBlock block = layoutAutoSized(caption, Song, Align::Left, {100, 0, 20, 4});
    ASSERT_EQ(texts(block), QStringList{caption});
    EXPECT_NEAR(block.box.width, 300, Near);
}

TEST(AutoSize, EmptyCaptionHasNoLineButOneLineOfHeight) {
    const TextBlock block = layoutAutoSized(QString(), Song, Align::Right, {10, 0, 20, 9});
    EXPECT_TRUE(block.lines.empty());
    EXPECT_NEAR(block.box.width, 0, Near);
    // A right-aligned box of no width collapses onto its right edge, 10 + 20 = 30 mm.
    EXPECT_NEAR(block.box.left, 30, Near);
    EXPECT_NEAR(block.box.height, Em, Near);
}

// Widths count half ems, so an ASCII character takes one and a Chinese one two: a width of 6 holds
// three Chinese characters.
struct WrapCase {
    const char* what;
    QString text;
    double widthInHalfEms;
    QStringList lines;
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, BreaksAtTheBoxWidth) {
    const WrapCase& c = GetParam();
    // Seven half ems are 7 * 4 / 2 = 14 mm, just the width of "abc def", so a line as wide as the
    // box must not break.
    EXPECT_EQ(wrapText(c.text, Song, c.widthInHalfEms * Em / 2, 100), c.lines) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WrapTest,
    ::testing::Values(WrapCase{"fits exactly", "abc def", 7, {"abc def"}},
                      WrapCase{"after a space", "hello world", 8, {"hello", "world"}},
                      WrapCase{"spaces hang at the line end", "ab   cd", 2, {"ab", "cd"}},
                      WrapCase{"after a hyphen", "well-known fact", 6, {"well-", "known", "fact"}},
                      WrapCase{"inside an over-long word", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
                      WrapCase{"word moved whole before split", "ab cdefgh", 4, {"ab", "cdef", "gh"}},
                      WrapCase{"between CJK characters", "基金份额净值", 6, {"基金份", "额净值"}},
                      WrapCase{"between Latin and CJK", "ab基金", 3, {"ab", "基", "金"}},
                      WrapCase{"at carriage returns", "a\rb c", 20, {"a", "b c"}},
                      WrapCase{"one character even when wider than the box", "基", 1, {"基"}},
                      WrapCase{"leading ideographic indent kept", "　　兹证明", 20, {"　　兹证明"}}));

TEST(FixedBox, OnlyLinesWhollyWithinTheHeightPrint) {
    // Three lines of text; the box holds two and a half.
    const TextBlock block = layoutFixed("aaaa bbbb cccc", Song, Align::Left, {0, 10, 8, 2.5 * Em});
    EXPECT_EQ(texts(block), (QStringList{"aaaa", "bbbb"}));
    // The box keeps its full 10 mm although the two printed lines fill only 8; a third would end
    // at 12 mm.
    EXPECT_NEAR(block.box.height, 2.5 * Em, Near);
    EXPECT_NEAR(block.box.width, 8, Near);
    EXPECT_NEAR(block.lines[1].baseline, 10 + Em + Ascent, Near);
}

TEST(FixedBox, BoxBelowOneLineHeightPrintsNothing) {
    // The limit is exact: at 3.99 mm the line is dropped, at 4 mm it is kept.
    EXPECT_TRUE(layoutFixed("a", Song, Align::Left, {0, 0, 10, Em - 0.01}).lines.empty());
    EXPECT_EQ(layoutFixed("a", Song, Align::Left, {0, 0, 10, Em}).lines.size(), 1u);
}

// The expected left edge of a 4 mm text: 10 at the left, 30 - 4 = 26 at the right, 10 + (20 - 4) /
// 2 = 18 in the centre.
struct AlignCase {
    Align alignment;
    double x;
};

class FixedAlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(FixedAlignTest, EachLineIsAlignedWithinTheBox) {
    // Box from 10 to 30 mm; "ab" is 4 mm wide.
    const TextBlock block = layoutFixed("ab", Song, GetParam().alignment, {10, 0, 20, Em});
    ASSERT_EQ(block.lines.size(), 1u);
    EXPECT_NEAR(block.lines[0].x, GetParam().x, Near);
    EXPECT_NEAR(block.lines[0].width, 4, Near);
}

INSTANTIATE_TEST_SUITE_P(Alignments, FixedAlignTest,
                         ::testing::Values(AlignCase{Align::Left, 10}, AlignCase{Align::Right, 26},
                                           AlignCase{Align::Centre, 18}));

// Nine points are 3.175 mm, which fits once into 3.44 mm but not twice. The width holds ten
// characters, as 34.40 / 3.175 is about 10.8, so the remaining five wrap to a second line that
// does not print.
TEST(FixedBox, DataTextOfThreePointFourFourMillimetresHoldsOneNinePointLine) {
    const FontSpec nine{QStringLiteral("宋体"), 9, false};
    const TextBlock block =
        layoutFixed(QStringLiteral("澄川稳健增长混合型证券投资基金"), nine, Align::Centre, {0, 0, 34.40, 3.44});
    ASSERT_EQ(block.lines.size(), 1u);
    EXPECT_EQ(block.lines[0].text, QStringLiteral("澄川稳健增长混合型证"));
}

} // namespace
} // namespace slipforge::docframe
