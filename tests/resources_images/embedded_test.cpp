// The program's resource table carries the generated images and the effects byte for byte.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/windows.h"

TEST(EmbeddedResources, ImagesAndEffectsAreTheBuiltFiles) {
    struct Case {
        const char* type;
        int id;
        std::string file;
    };
    // Both directories come from macros, so each case reads its expected bytes from the files on
    // disk rather than holding them in the test.
    const std::string images = OCELIVA_IMAGE_DIR, effects = OCELIVA_EFFECT_DIR;
    const Case cases[] = {
        {"RESJ", 111, images + "/111.bmp"},      {"RESJ", 113, images + "/113.jpg"},
        {"RESJ", 115, images + "/115.bmp"},      {"RESJ", 116, images + "/116.bmp"},
        {"RESJ", 117, images + "/117.bmp"},      {"RESF", 121, effects + "/particles.fx"},
        {"RESF", 122, effects + "/bell_parts.fx"}, {"RESF", 123, effects + "/strands.fx"},
    };
    // A null module name gives the handle of the running executable, so the resources are looked
    // up in this test program's own resource table.
    const HMODULE module = GetModuleHandleA(nullptr);
    for (const Case& c : cases) {
        std::ifstream in(c.file, std::ios::binary);
        const std::string expected{std::istreambuf_iterator<char>(in), {}};
        // An empty read means the file could not be opened or has no bytes, and the case stops
        // before comparing a resource against nothing.
        ASSERT_FALSE(expected.empty()) << c.file;
        HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(c.id), c.type);
        ASSERT_NE(found, nullptr) << c.type << " " << c.id;
        const void* bytes = LockResource(LoadResource(module, found));
        // The size is asserted before the memcmp, so the compare never reads past the end of the
        // shorter buffer.
        ASSERT_EQ(SizeofResource(module, found), expected.size()) << c.type << " " << c.id;
        EXPECT_EQ(std::memcmp(bytes, expected.data(), expected.size()), 0) << c.type << " " << c.id;
    }
}
