// The table's calls, over resources this test registers itself.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/modules.h"
#include "platform/resource_table.h"
#include "platform/winbase.h"

namespace {

const unsigned char kBytes[] = {1, 2, 3, 4, 5};
// A namespace-scope object, built before any test runs, that makes kBytes resource 7 of type
// "TEST".
const platform::EmbeddedResource kCustom("TEST", 7, kBytes, sizeof kBytes);

TEST(ResourceTableTest, ACustomResourceIsFoundByTypeNameAndIntegerId) {
    HMODULE self = GetModuleHandleA(nullptr);
    // Both the program's own module handle and a null handle must find the program's resources.
    for (HMODULE module : {self, static_cast<HMODULE>(nullptr)}) {
        // The type is asked for as "test" and still found, so type names match regardless of case.
        HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(7), "test");
        ASSERT_NE(found, nullptr);
        HGLOBAL loaded = LoadResource(module, found);
        ASSERT_NE(loaded, nullptr);
        // LockResource gives back the very kBytes address, not a copy.
        EXPECT_EQ(LockResource(loaded), kBytes);
        EXPECT_EQ(SizeofResource(module, found), sizeof kBytes);
    }
}

TEST(ResourceTableTest, WhatIsNotThereIsNotFound) {
    HMODULE self = GetModuleHandleA(nullptr);
    EXPECT_EQ(FindResourceA(self, MAKEINTRESOURCEA(8), "TEST"), nullptr);
    // A failed find sets the last error to ERROR_RESOURCE_NAME_NOT_FOUND.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResourceA(self, MAKEINTRESOURCEA(7), "RESX"), nullptr);
    EXPECT_EQ(FindResourceA(self, MAKEINTRESOURCEA(7), RT_RCDATA), nullptr);
    // The string name "7" is not the same as the integer id 7.
    EXPECT_EQ(FindResourceA(self, "7", "TEST"), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(SizeofResource(self, nullptr), 0u);

    // Another module has none of the program's resources.
    platform::kernel::RegisterModule("OTHER.DLL", {});
    HMODULE other = LoadLibraryA("OTHER.DLL");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(FindResourceA(other, MAKEINTRESOURCEA(7), "TEST"), nullptr);
    char text[8] = "keep";
    // LoadStringA reports 0 for a string another module lacks.
    EXPECT_EQ(LoadStringA(other, 2100, text, sizeof text), 0);
    EXPECT_EQ(LoadIconA(other, MAKEINTRESOURCEA(133)), nullptr);
    platform::kernel::UnregisterModule("OTHER.DLL");
}

}  // namespace
