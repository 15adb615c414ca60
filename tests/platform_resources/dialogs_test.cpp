/*
 * Finds each dialog resource under RT_DIALOG and checks its raw bytes against the standard dialog
 * template layouts, reading the style, control count and size at fixed offsets. Which offsets
 * apply depends on whether the template is the extended form, marked by 0xFFFF in its second word.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/windows.h"

namespace {

// Reads through memcpy because the template fields need not be aligned; values come out in host
// byte order.
DWORD Dword(const unsigned char* at) {
    DWORD v;
    std::memcpy(&v, at, 4);
    return v;
}
WORD Word(const unsigned char* at) {
    WORD v;
    std::memcpy(&v, at, 2);
    return v;
}

// The dialogs of the resource script in the layout a resource compiler writes.
TEST(DialogTemplates, StoredUnderTheDialogTypeInTheirLayout) {
    struct Case {
        unsigned id;
        bool extended;
        DWORD style;
        WORD controls, cx, cy;
    } cases[] = {
        {129, true, WS_CHILD | WS_BORDER | DS_SETFONT | DS_FIXEDSYS | DS_3DLOOK, 13, 245, 164},
        {130, true, WS_CHILD | WS_BORDER | DS_SETFONT | DS_FIXEDSYS | DS_3DLOOK, 8, 245, 164},
        {200, false, 0x80c800cc, 15, 255, 170},
        {201, false, 0x80c800c4, 22, 270, 281},
    };
    for (const Case& c : cases) {
        HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(c.id), RT_DIALOG);
        ASSERT_NE(found, nullptr) << c.id;
        const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
        ASSERT_NE(bytes, nullptr);
        // The furthest read is the cy word at offset 24 to 26 in the extended form (16 + 8 + 2),
        // so the resource must be longer than 26 bytes.
        ASSERT_GT(SizeofResource(nullptr, found), 26u);
        EXPECT_EQ(Word(bytes + 2) == 0xFFFF, c.extended) << c.id;
        // Extended header: version 2, signature 2, help id 4, extended style 4, style 4, so style
        // is at 12 and the control count at 16; plain header: style 4, extended style 4, so the
        // count is at 8. Then come x, y, cx and cy, so cx is 6 and cy 8 past the count.
        const unsigned char* rest = bytes + (c.extended ? 16 : 8);
        EXPECT_EQ(Dword(bytes + (c.extended ? 12 : 0)), c.style) << c.id;
        EXPECT_EQ(Word(rest), c.controls) << c.id;
        EXPECT_EQ(Word(rest + 6), c.cx) << c.id;
        EXPECT_EQ(Word(rest + 8), c.cy) << c.id;
    }
    // 202 is not a dialog in the script, so it must not be found.
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(202), RT_DIALOG), nullptr);
}

}  // namespace
