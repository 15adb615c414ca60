// The program's resource script: its texts, keys and icons as the table serves them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/winbase.h"
#include "resources/accelerators.h"
#include "resources/icons.h"

namespace {

// The program's own module handle, where the script's resources live.
HINSTANCE Self() { return GetModuleHandleA(nullptr); }

TEST(ScriptTest, StringTableTextsAreExact) {
    const struct {
        UINT id;
        const char* text;
    } strings[] = {
        {1, "Vannic Screensaver"},
        {2100, "There was an unspecified problem with this screen saver."},
        {2101, "Direct3D 8.0 could not be initialized.  Please install the latest version of DirectX."},
        {2102, "Could not initialize the screen saver."},
        {2103, "Could not create the Direct3D device."},
        {2104, "Could not find any compatible Direct3D devices."},
        {2105, "No hardware-accelerated Direct3D devices were found."},
        {2106, "This screen saver requires functionality that is not available on your Direct3D hardware accelerator."},
        {2107, "This screen saver requires functionality that is not available on your Direct3D hardware accelerator "
               "with the current desktop display settings."},
        {2108, "Could not load required media."},
        {2109, "Could not reset the Direct3D device."},
        {2110, "Not enough memory."},
        {2111, "Not enough video memory."},
        {2112, "No preview available"},
        {2200, "This video adapter supports hardware 3D rendering.  This screen saver can be displayed on this "
               "monitor."},
        {2201, "This video adapter supports hardware 3D rendering, but this screensaver requires functionality not "
               "available in hardware.  A software renderer will be used instead.  This screen saver can be "
               "displayed on this monitor."},
        {2202, "This video adapter supports hardware 3D rendering, but this screensaver requires functionality not "
               "available in hardware or software.  This screen saver cannot be displayed on this monitor."},
        {2203, "This video adapter supports hardware 3D rendering, but this screensaver requires functionality not "
               "available in hardware.  No software renderer is available.  This screen saver cannot be displayed "
               "on this monitor."},
        {2204, "This video adapter does not support hardware 3D rendering.  A software renderer will be used "
               "instead.  This screen saver can be displayed on this monitor."},
        {2205, "This video adapter does not support hardware 3D rendering.  This screensaver requires functionality "
               "not available in the software renderer.  This screen saver cannot be displayed on this monitor."},
        {2206, "This video adapter does not support hardware 3D rendering.  No software renderer is available.  This "
               "screen saver cannot be displayed on this monitor."},
        {2207, "The video adapter supports hardware 3D rendering, but it has been disabled.  A software renderer "
               "will be used instead.  This screen saver can be displayed on this monitor."},
        {2208, "This video adapter supports hardware 3D rendering, but it has been disabled.  This screensaver "
               "requires functionality not available in the software renderer.  This screen saver cannot be "
               "displayed on this monitor."},
        {2209, "This video adapter supports hardware 3D rendering, but it has been disabled.  No software renderer "
               "is available.  This screen saver cannot be displayed on this monitor."},
        {2210, "The screen saver can use hardware 3D rendering on this monitor."},
        {2211, "The screen saver can use software 3D rendering on this monitor."},
        {2212, "The screen saver cannot be displayed on this monitor."},
    };
    // 512 bytes holds the longest text; the returned length counts the characters without the NUL.
    for (const auto& s : strings) {
        char buffer[512];
        int length = LoadStringA(Self(), s.id, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, s.text) << s.id;
        EXPECT_EQ(length, static_cast<int>(std::string(s.text).size())) << s.id;
    }
    // Ids just outside the used ranges: 0, after 2112, before 2200 and after 2212. Each returns 0
    // and leaves an empty string in place of "keep".
    for (UINT missing : {0u, 2113u, 2199u, 2213u}) {
        char buffer[8] = "keep";
        EXPECT_EQ(LoadStringA(Self(), missing, buffer, sizeof buffer), 0) << missing;
        EXPECT_STREQ(buffer, "") << missing;
    }
}

// The capacity counts the NUL. 11 gives the 10 characters "Not enough" plus NUL, 2 gives "N", 1
// gives only the NUL, and 19 or more gives the whole 18-character text.
TEST(ScriptTest, LoadStringCutsToTheCapacity) {
    const struct {
        int capacity;
        const char* text;
    } cases[] = {{11, "Not enough"}, {2, "N"}, {1, ""}, {19, "Not enough memory."}, {400, "Not enough memory."}};
    for (const auto& c : cases) {
        char buffer[401];
        // Filling with 'z' lets the check below catch any write at index capacity, one past the
        // room given.
        std::fill(std::begin(buffer), std::end(buffer), 'z');
        EXPECT_EQ(LoadStringA(Self(), 2110, buffer, c.capacity), static_cast<int>(std::string(c.text).size()));
        EXPECT_STREQ(buffer, c.text) << c.capacity;
        EXPECT_EQ(buffer[c.capacity], 'z') << "wrote past the capacity " << c.capacity;
    }
    char untouched = 'z';
    // A capacity of 0 writes nothing and returns 0.
    EXPECT_EQ(LoadStringA(Self(), 2110, &untouched, 0), 0);
    EXPECT_EQ(untouched, 'z');
}

TEST(ScriptTest, AcceleratorTableHoldsTheElevenKeysInOrder) {
    HACCEL table = LoadAcceleratorsA(Self(), MAKEINTRESOURCEA(134));
    ASSERT_NE(table, nullptr);
    // Loading the same table again returns the same handle.
    EXPECT_EQ(LoadAcceleratorsA(Self(), MAKEINTRESOURCEA(134)), table);
    const struct {
        bool virtualKey;
        WORD key;
        WORD command;
    } expected[] = {
        {false, 'A', 40001}, {false, 'H', 40002}, {false, 'S', 40005}, {false, 'F', 40006},
        {false, 'a', 40008}, {false, 's', 40011}, {true, 0x1B, 40004},  // Escape
        {false, 'f', 40010}, {false, 'h', 40009}, {true, 0x73, 40016},  // F4
        {true, 0x70, 40018},                                           // F1
    };
    // Entries come in script order. Each carries FNOINVERT, plus FVIRTKEY for virtual keys; the
    // others are character codes, so 'A' and 'a' are separate entries.
    auto entries = platform::resources::AcceleratorEntries(table);
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        BYTE flags = static_cast<BYTE>(FNOINVERT | (expected[i].virtualKey ? FVIRTKEY : 0));
        EXPECT_EQ(entries[i].fVirt, flags) << i;
        EXPECT_EQ(entries[i].key, expected[i].key) << i;
        EXPECT_EQ(entries[i].cmd, expected[i].command) << i;
    }
    // 135 is not an accelerator table in the script, and a null handle yields no entries.
    EXPECT_EQ(LoadAcceleratorsA(Self(), MAKEINTRESOURCEA(135)), nullptr);
    EXPECT_TRUE(platform::resources::AcceleratorEntries(nullptr).empty());
}

TEST(ScriptTest, IconsHaveTheirSizesAndColourDepths) {
    const struct {
        unsigned id;
        std::vector<int> sizes;
        int bitCount;
    } icons[] = {{133, {91}, 24}, {140, {16, 32}, 4}, {142, {16, 32}, 4}};
    for (const auto& icon : icons) {
        HICON handle = LoadIconA(Self(), MAKEINTRESOURCEA(icon.id));
        ASSERT_NE(handle, nullptr) << icon.id;
        const auto* images = platform::resources::IconImages(handle);
        ASSERT_NE(images, nullptr);
        ASSERT_EQ(images->size(), icon.sizes.size()) << icon.id;
        for (size_t i = 0; i < images->size(); ++i) {
            const auto& image = (*images)[i];
            EXPECT_EQ(image.width, icon.sizes[i]);
            EXPECT_EQ(image.height, icon.sizes[i]);
            EXPECT_EQ(image.bitCount, icon.bitCount);
            // pixels holds one 32-bit value per pixel, width × height in all.
            ASSERT_EQ(image.pixels.size(), static_cast<size_t>(image.width * image.height));
            std::set<uint32_t> colours(image.pixels.begin(), image.pixels.end());
            if (icon.bitCount == 4) {
                // A 4-bit image can hold at most 16 different colours.
                EXPECT_LE(colours.size(), 16u) << icon.id;
            }
            // A glyph on a clear ground: both are there.
            size_t clear = std::count(image.pixels.begin(), image.pixels.end(), 0u);
            EXPECT_GT(clear, image.pixels.size() / 4) << icon.id;
            EXPECT_LT(clear, image.pixels.size() * 9 / 10) << icon.id;
        }
    }
    // 143 is not an icon in the script, and a null icon handle has no images.
    EXPECT_EQ(LoadIconA(Self(), MAKEINTRESOURCEA(143)), nullptr);
    EXPECT_EQ(platform::resources::IconImages(nullptr), nullptr);
}

}  // namespace
