/*
 * Checks which byte values count as blanks, and that trimming strips them from both ends while
 * inner ones stay.
 */
#include "job/Blanks.h"

#include <gtest/gtest.h>

namespace slipforge::job {
namespace {

TEST(Blanks, EveryCodeUpToTheSpaceIsABlank) {
    for (int c = 0; c <= 0xFF; ++c) EXPECT_EQ(isBlank(static_cast<unsigned char>(c)), c <= 0x20) << c;
}

TEST(Blanks, RemovedFromTheTwoEndsOnly) {
    using namespace std::string_literals;
    EXPECT_EQ(trimBlanks(" \t a \r b\x01 "), "a \r b");
    // The s suffix keeps both NUL bytes; a plain literal would be read as ending at the first.
    EXPECT_EQ(trimBlanks("\0x\0"s), "x");
    EXPECT_EQ(trimBlanks(" \t\n"), "");
    EXPECT_EQ(trimBlanks(""), "");
    EXPECT_EQ(trimBlanks("\xA1\xA1x\xA1\xA1"), "\xA1\xA1x\xA1\xA1") << "the ideographic space is no blank";
}

} // namespace
} // namespace slipforge::job
