/*
 * Drives GetVersionExA through the test hooks that make it report a Windows 9x platform or make
 * its extended query fail, and checks which structure sizes it accepts and what it writes back.
 */
#include <gtest/gtest.h>

#include "platform/testing/kernel.h"

namespace {

TEST(VersionTest, ReportsThePlatformForBothSizesAndRefusesOthers) {
    const struct {
        bool windows9x, exFails;
        DWORD size;
        BOOL result;
        DWORD platform;
    } cases[] = {
        {false, false, 148, TRUE, VER_PLATFORM_WIN32_NT},
        {false, false, 156, TRUE, VER_PLATFORM_WIN32_NT},
        {false, false, 100, FALSE, 0},
        {true, false, 148, TRUE, VER_PLATFORM_WIN32_WINDOWS},
        {true, true, 156, FALSE, 0},
        {true, true, 148, TRUE, VER_PLATFORM_WIN32_WINDOWS},
    };
    for (const auto& c : cases) {
        platform::testing::SetReportWindows9x(c.windows9x);
        platform::testing::SetVersionExFails(c.exFails);
        OSVERSIONINFOEXA info{};
        // 148 is the size of OSVERSIONINFOA and 156 the size of OSVERSIONINFOEXA. Any other size,
        // such as 100, is refused, and while the extended query fails only the 156-byte request
        // fails.
        info.dwOSVersionInfoSize = c.size;
        // Preset so that a refused call can be seen to leave the field untouched.
        info.dwPlatformId = 0xdead;
        EXPECT_EQ(GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)), c.result) << c.size;
        EXPECT_EQ(info.dwPlatformId, c.result ? c.platform : 0xdeadu) << c.size;
    }
    // The hooks are process-wide, so they are reset here and later tests see the default platform.
    platform::testing::SetReportWindows9x(false);
    platform::testing::SetVersionExFails(false);
}

}  // namespace
