/*
 * Tests the module layer: modules added with RegisterModule or the testing AddModule are found by
 * LoadLibraryA and GetModuleHandleA under any case, with or without ".dll", or by their full path
 * in the system directory. GetProcAddress matches export names case-sensitively. It also checks
 * that the program itself is a module named by /proc/self/exe in backslash form, and how
 * GetModuleFileNameA and GetSystemDirectoryA treat short buffers.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "kernel/modules.h"
#include "platform/testing/kernel.h"

namespace {

// Two distinct functions, so a test can tell which export table a module holds.
INT_PTR One() { return 1; }
INT_PTR Two() { return 2; }

// System directory plus a backslash and name; the length checks make sure the directory was
// returned and fit.
std::string SystemPath(const char* name) {
    char folder[MAX_PATH];
    UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    EXPECT_GT(length, 0u);
    EXPECT_LT(length, static_cast<UINT>(MAX_PATH));
    return std::string(folder).append("\\").append(name);
}

TEST(ModulesTest, ARegisteredModuleIsFoundByAnySpellingOfItsName) {
    platform::kernel::RegisterModule("USER32", {{"MonitorFromWindow", One}});
    HMODULE module = LoadLibraryA("USER32");
    ASSERT_NE(module, nullptr);
    for (std::string name : {std::string("user32"), std::string("User32.dll"), SystemPath("USER32.DLL")}) {
        EXPECT_EQ(LoadLibraryA(name.c_str()), module) << name;
        EXPECT_EQ(GetModuleHandleA(name.c_str()), module) << name;
    }
    EXPECT_EQ(GetProcAddress(module, "MonitorFromWindow"), One);
    EXPECT_EQ(GetProcAddress(module, "monitorfromwindow"), nullptr);  // export names keep their case
    EXPECT_EQ(GetProcAddress(module, "EnumDisplayMonitors"), nullptr);
    // A failed export lookup sets ERROR_PROC_NOT_FOUND.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(module));

    // Re-registering keeps the handle and replaces the exports.
    platform::kernel::RegisterModule("user32.dll", {{"EnumDisplayMonitors", Two}});
    // Re-registered under another spelling, the module still has the same handle.
    EXPECT_EQ(LoadLibraryA("USER32"), module);
    EXPECT_EQ(GetProcAddress(module, "MonitorFromWindow"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "EnumDisplayMonitors"), Two);
    platform::kernel::UnregisterModule("USER32");
    // After UnregisterModule the name no longer loads.
    EXPECT_EQ(LoadLibraryA("USER32"), nullptr);
}

TEST(ModulesTest, ThePasswordModulesExistOnlyAsFakes) {
    // Neither module exists until one is added.
    for (const char* name : {"PASSWORD.CPL", "MPR.DLL"}) {
        EXPECT_EQ(LoadLibraryA(name), nullptr) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    }
    platform::testing::AddModule("PASSWORD.CPL", {{"VerifyScreenSavePwd", One}});
    // Found by its full path in the system directory.
    HMODULE fake = LoadLibraryA(SystemPath("PASSWORD.CPL").c_str());
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(GetProcAddress(fake, "VerifyScreenSavePwd"), One);
    // A module is found in the system folder only, never by another path.
    EXPECT_EQ(LoadLibraryA("/tmp/PASSWORD.CPL"), nullptr);
    EXPECT_EQ(LoadLibraryA("C:\\elsewhere\\PASSWORD.CPL"), nullptr);
    // A name without an extension means a .DLL.
    EXPECT_EQ(LoadLibraryA("PASSWORD"), nullptr);
    platform::testing::RemoveModule("PASSWORD.CPL");
    EXPECT_EQ(LoadLibraryA("PASSWORD.CPL"), nullptr);
    // After removal the old handle finds no exports.
    EXPECT_EQ(GetProcAddress(fake, "VerifyScreenSavePwd"), nullptr);
}

TEST(ModulesTest, TheProgramIsItsOwnModuleWithItsPathInWindowsForm) {
    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_NE(self, nullptr);
    char own[4096];
    // readlink does not terminate, so only length characters are used.
    ssize_t length = readlink("/proc/self/exe", own, sizeof own - 1);
    ASSERT_GT(length, 0);
    std::string expected(own, static_cast<size_t>(length));
    for (char& c : expected)
        if (c == '/') c = '\\';

    char path[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, MAX_PATH), expected.size());
    EXPECT_EQ(path, expected);
    EXPECT_EQ(GetModuleFileNameA(self, path, MAX_PATH), expected.size());

    // Cut to size - 1 characters, terminated, and the size returned.
    char small[8];
    // Eight bytes hold 7 characters and the terminator; the return is the buffer size, 8, and the
    // error is ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
    EXPECT_EQ(std::string(small), expected.substr(0, sizeof small - 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(ModulesTest, TheSystemDirectoryNeedsRoomForItsTerminator) {
    char folder[MAX_PATH];
    UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    char tight[MAX_PATH] = "untouched";
    // length excludes the terminator, so a buffer of exactly length is short: the return is the
    // size needed, length + 1, and nothing is written.
    EXPECT_EQ(GetSystemDirectoryA(tight, length), length + 1);
    EXPECT_STREQ(tight, "untouched");
    EXPECT_EQ(GetSystemDirectoryA(tight, length + 1), length);
    EXPECT_STREQ(tight, folder);
}

}  // namespace
