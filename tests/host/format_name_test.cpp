/*
 * Tests two text helpers. GetFormatName maps Direct3D format values to their names, with or
 * without the "D3DFMT_" prefix. CopyStringBounded copies within a capacity and refuses bad
 * arguments.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/device_text.h"

namespace {

// Each case holds a format, the prefix flag and the expected name. Values that are not formats,
// here 12345 and 1, give "Unknown format" whether or not the prefix is asked for.
TEST(FormatName, WithAndWithoutPrefix) {
    struct Case {
        D3DFORMAT format;
        BOOL withPrefix;
        const char* name;
    };
    const Case cases[] = {
        {D3DFMT_DXT5, TRUE, "D3DFMT_DXT5"},
        {D3DFMT_DXT5, FALSE, "DXT5"},
        {D3DFMT_X8R8G8B8, FALSE, "X8R8G8B8"},
        {D3DFMT_UNKNOWN, FALSE, "UNKNOWN"},
        {D3DFMT_D16_LOCKABLE, TRUE, "D3DFMT_D16_LOCKABLE"},
        {D3DFMT_CxV8U8, FALSE, "CxV8U8"},
        {D3DFMT_MULTI2_ARGB8, FALSE, "MULTI2_ARGB8"},
        {D3DFMT_UYVY, TRUE, "D3DFMT_UYVY"},
        {static_cast<D3DFORMAT>(12345), TRUE, "Unknown format"},
        {static_cast<D3DFORMAT>(12345), FALSE, "Unknown format"},
        {static_cast<D3DFORMAT>(1), FALSE, "Unknown format"},
    };
    // Streaming the expected name labels a failure with the case it came from.
    for (const Case& c : cases) EXPECT_STREQ(GetFormatName(c.format, c.withPrefix), c.name) << c.name;
}

TEST(CopyStringBounded, CopiesTerminatesAndPadsWithinCapacity) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // A capacity of 4 with a six-character source keeps three characters plus the terminator and
    // still returns S_OK. The byte at index 4 keeps its 'x', so truncation writes nothing past the
    // capacity.
    EXPECT_EQ(CopyStringBounded(buffer, "abcdef", 4), S_OK);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'x');  // nothing written past the capacity

    std::memset(buffer, 'x', sizeof buffer);
    // A short source fills the rest of the capacity with zeros. "ab" in 6 bytes leaves indexes 2
    // to 5 as '\0' and leaves index 6 untouched.
    EXPECT_EQ(CopyStringBounded(buffer, "ab", 6), S_OK);
    EXPECT_STREQ(buffer, "ab");
    for (int i = 2; i < 6; ++i) EXPECT_EQ(buffer[i], '\0');
    EXPECT_EQ(buffer[6], 'x');

    std::memset(buffer, 'x', sizeof buffer);
    // A capacity of 1 has room only for the terminator, so the result is an empty string.
    EXPECT_EQ(CopyStringBounded(buffer, "abc", 1), S_OK);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(buffer[1], 'x');
}

TEST(CopyStringBounded, RefusesBadArgumentsWithoutWriting) {
    char buffer[4] = {'k', 'e', 'e', 'p'};
    // A null source, a null destination, a zero capacity and a negative capacity each give
    // E_INVALIDARG. The memcmp at the end shows that none of these calls wrote to the buffer.
    EXPECT_EQ(CopyStringBounded(buffer, nullptr, 4), E_INVALIDARG);
    EXPECT_EQ(CopyStringBounded(nullptr, "abc", 4), E_INVALIDARG);
    EXPECT_EQ(CopyStringBounded(buffer, "abc", 0), E_INVALIDARG);
    EXPECT_EQ(CopyStringBounded(buffer, "abc", -3), E_INVALIDARG);
    EXPECT_EQ(std::memcmp(buffer, "keep", 4), 0);
}

}  // namespace
