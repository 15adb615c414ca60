/*
 * Checks the single-byte string helpers: lstrcpynA counting the terminator in its size, MulDiv
 * rounding and giving -1 on a zero denominator or overflow, the return and terminator rules of
 * _snprintf, and character stepping in a code page with no lead bytes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/winbase.h"

namespace {

TEST(StringsTest, CopyKeepsRoomForTheTerminator) {
    // The size counts the terminator, so at most size-1 characters are copied: "media" with 5
    // gives "medi", and with 1 only the terminator is written.
    const struct {
        const char* source;
        int size;
        const char* copied;
    } cases[] = {{"media", 10, "media"}, {"media", 5, "medi"}, {"media", 1, ""}, {"", 4, ""}};
    for (const auto& c : cases) {
        char buffer[16];
        // Prefilling with 'z' makes a missing terminator show up as extra characters in the
        // compared string.
        std::memset(buffer, 'z', sizeof buffer);
        EXPECT_EQ(lstrcpynA(buffer, c.source, c.size), buffer);
        EXPECT_STREQ(buffer, c.copied) << c.source << " " << c.size;
    }
}

TEST(StringsTest, MulDivRoundsTheExactQuotient) {
    const struct {
        // Results round to the nearest integer with halves away from zero: 11*96/72 is 1056/72,
        // about 14.67, so 15, and 5*1/2 is 2.5, so 3 (and -3 for -5). A zero denominator and a
        // quotient above INT_MAX both give -1.
        int number, numerator, denominator, result;
    } cases[] = {
        {11, 96, 72, 15},       {11, 120, 72, 18},   {-11, 96, 72, -15}, {11, -96, 72, -15}, {5, 1, 2, 3},
        {-5, 1, 2, -3},         {1, 1, 0, -1},       {INT_MAX, 2, 1, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the product does not overflow
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << "*" << c.numerator << "/" << c.denominator;
}

TEST(StringsTest, SnprintfTerminatesOnlyWhenThereIsRoom) {
    char buffer[8];
    std::memset(buffer, 'z', sizeof buffer);
    // The source literal "%s\\%d" is the format %s\%d, so "ab" and 7 make the four characters
    // ab\7, and the returned count leaves out the terminator.
    EXPECT_EQ(_snprintf(buffer, sizeof buffer, "%s\\%d", "ab", 7), 4);
    EXPECT_STREQ(buffer, "ab\\7");

    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(_snprintf(buffer, 4, "%s", "abcd"), 4);  // fills the buffer exactly: no terminator
    // Reading five bytes shows that the 'z' at index 4 is untouched, so nothing is written past
    // the given size.
    EXPECT_EQ(std::string(buffer, 5), "abcdz");

    std::memset(buffer, 'z', sizeof buffer);
    // Output longer than the size returns -1, yet the first four bytes are still written, again
    // with no terminator.
    EXPECT_EQ(_snprintf(buffer, 4, "%s", "abcdef"), -1);
    EXPECT_EQ(std::string(buffer, 5), "abcdz");
}

TEST(StringsTest, TheCodePageIsSingleByte) {
    const char text[] = "a\\b";
    // Even a high byte is no lead byte here, so CharNextA moves one byte at a time, stays put on
    // the terminator, and CharPrevA stops at the start.
    EXPECT_FALSE(IsDBCSLeadByte(0x81));
    EXPECT_EQ(CharNextA(text), text + 1);
    EXPECT_EQ(CharNextA(text + 3), text + 3);
    EXPECT_EQ(CharPrevA(text, text + 2), text + 1);
    EXPECT_EQ(CharPrevA(text, text), text);
}

}  // namespace
