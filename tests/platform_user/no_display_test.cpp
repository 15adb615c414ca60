// Without any display (no video driver starts): message boxes go to stderr, windows cannot be made.
#include <gtest/gtest.h>

#include "platform/windows.h"

namespace {

TEST(NoDisplay, MessageBoxWritesToStandardErrorAndSaysOk) {
    ::testing::internal::CaptureStderr();
    int answer = MessageBoxA(nullptr, "The display cannot be opened.", "Oceliva Screensaver", MB_OK | MB_ICONERROR);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDOK);
    EXPECT_NE(err.find("Oceliva Screensaver: The display cannot be opened."), std::string::npos) << err;
}

TEST(NoDisplay, MonitorsStillDescribeOneNominalScreen) {
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    DISPLAY_DEVICEA dd{};
    dd.cb = sizeof(dd);
    EXPECT_TRUE(EnumDisplayDevicesA(nullptr, 0, &dd, 0));
}

}  // namespace
