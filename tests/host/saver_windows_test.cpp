#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "host_test_support.h"
#include "recording_host.h"

namespace {

// Saver windows on simulated displays; whatever a test leaves open is closed afterwards.
class SaverWindows : public ::testing::Test {
protected:
    ~SaverWindows() override {
        for (UINT i = 0; i < host.monitorCount; ++i)
            if (host.monitors[i].window && IsWindow(host.monitors[i].window)) DestroyWindow(host.monitors[i].window);
        if (parent) DestroyWindow(parent);
        DrainQueue();
        platform::testing::SimulateDisplays({});
        platform::testing::UseRealClock();
    }

    void Open(SaverMode mode, std::vector<platform::testing::SimulatedDisplay> displays) {
        platform::testing::SimulateDisplays(displays);
        host.mode = mode;
        host.EnumerateMonitors();
        ASSERT_EQ(host.CreateSaverWindows(), S_OK);
    }

    RecordingHost host;
    HWND parent = nullptr;
};

TEST_F(SaverWindows, FullScreenWindowPerMonitorOwnedByTheFirst) {
    Open(SaverMode::FullScreen, {{.rect = {0, 0, 1280, 1024}},
                                 {.rect = {1280, 0, 2304, 768}, .attached = false},
                                 {.rect = {1280, 0, 2560, 1024}}});
    ASSERT_EQ(host.monitorCount, 3u);
    HWND first = host.monitors[0].window;
    HWND third = host.monitors[2].window;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(host.monitors[1].window, nullptr);  // a detached device gets no window
    EXPECT_EQ(host.mainWindow, first);
    RECT rect;
    GetWindowRect(third, &rect);
    EXPECT_TRUE(SameRect(rect, RECT{1280, 0, 2560, 1024}));

    // Closing the first closes the one it owns; each destruction shuts down (harmlessly twice).
    DestroyWindow(first);
    EXPECT_FALSE(IsWindow(third));
    EXPECT_EQ(host.Count("ShutdownScene"), 2);
    EXPECT_TRUE(QuitPosted());
}

TEST_F(SaverWindows, TestWindowHasAClientAreaOf320By240) {
    Open(SaverMode::Test, {{.rect = {0, 0, 1920, 1080}}});
    EXPECT_EQ(host.monitors[0].window, host.mainWindow);
    EXPECT_TRUE(SameRect(host.renderRect, RECT{0, 0, 320, 240}));
    EXPECT_TRUE(SameRect(host.deviceRect, host.renderRect));
    POINT origin{0, 0};
    ClientToScreen(host.mainWindow, &origin);
    EXPECT_EQ(origin.x, 50);
    EXPECT_EQ(origin.y, 50);
}

TEST_F(SaverWindows, PreviewChildFillsItsParent) {
    WNDCLASSA parentClass{};
    parentClass.lpfnWndProc = DefWindowProcA;
    parentClass.lpszClassName = "HostTestPreviewParent";
    RegisterClassA(&parentClass);
    parent = CreateWindowExA(0, "HostTestPreviewParent", "panel", WS_POPUP | WS_VISIBLE, 10, 10, 152, 112, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    host.parentWindow = parent;
    Open(SaverMode::Preview, {{.rect = {0, 0, 1024, 768}}});
    EXPECT_EQ(host.monitors[0].window, host.mainWindow);
    EXPECT_TRUE(SameRect(host.renderRect, RECT{0, 0, 152, 112}));
}

TEST_F(SaverWindows, PreviewWithoutARealParentMakesNoWindow) {
    platform::testing::SimulateDisplays({{.rect = {0, 0, 1024, 768}}});
    host.mode = SaverMode::Preview;
    host.EnumerateMonitors();
    host.parentWindow = reinterpret_cast<HWND>(uintptr_t{12345});
    EXPECT_EQ(host.CreateSaverWindows(), E_FAIL);
    EXPECT_EQ(host.mainWindow, nullptr);
}

TEST_F(SaverWindows, ErrorBoxBouncesAcrossAFullScreenMonitor) {
    Open(SaverMode::FullScreen, {{.rect = {0, 0, 1920, 1080}}});
    host.errorMode = 1;
    host.errorCode = SaverError::NoCompatibleDevices;
    platform::testing::UseManualClock(int64_t{50} * 1000000000);

    host.AnimateErrorBox();
    const MonitorSlot& slot = host.monitors[0];
    EXPECT_STREQ(host.errorText, "Could not find any compatible Direct3D devices.");
    EXPECT_FLOAT_EQ(slot.boxX, 810.0f);
    EXPECT_FLOAT_EQ(slot.boxY, 465.0f);
    EXPECT_FLOAT_EQ(slot.boxWidth, 300.0f);
    EXPECT_FLOAT_EQ(slot.boxHeight, 150.0f);
    EXPECT_FLOAT_EQ(slot.boxVelocityX, 192.0f);
    EXPECT_FLOAT_EQ(slot.boxVelocityY, 54.0f);

    platform::testing::AdvanceManualClock(1000000000);
    host.AnimateErrorBox();
    EXPECT_NEAR(slot.boxX, 1002.0f, 0.01f);
    EXPECT_NEAR(slot.boxY, 519.0f, 0.01f);

    bool bouncedX = false, bouncedY = false;
    for (int step = 0; step < 400; ++step) {
        platform::testing::AdvanceManualClock(250000000);
        host.AnimateErrorBox();
        bouncedX = bouncedX || slot.boxVelocityX < 0;
        bouncedY = bouncedY || slot.boxVelocityY < 0;
        // A step that would leave the monitor turns back instead.
        EXPECT_GE(slot.boxX, 0.0f);
        EXPECT_LE(slot.boxX + slot.boxWidth, 1920.0f);
        EXPECT_GE(slot.boxY, 0.0f);
        EXPECT_LE(slot.boxY + slot.boxHeight, 1080.0f);
    }
    EXPECT_TRUE(bouncedX);
    EXPECT_TRUE(bouncedY);
}

TEST_F(SaverWindows, PreviewErrorBoxFillsTheWindowAndStays) {
    WNDCLASSA parentClass{};
    parentClass.lpfnWndProc = DefWindowProcA;
    parentClass.lpszClassName = "HostTestPreviewParent";
    RegisterClassA(&parentClass);
    parent = CreateWindowExA(0, "HostTestPreviewParent", "panel", WS_POPUP | WS_VISIBLE, 0, 0, 152, 112, nullptr,
                             nullptr, nullptr, nullptr);
    host.parentWindow = parent;
    Open(SaverMode::Preview, {{.rect = {0, 0, 1024, 768}}});
    host.errorMode = 1;
    host.errorCode = SaverError::NoPreview;
    platform::testing::UseManualClock(int64_t{50} * 1000000000);
    host.AnimateErrorBox();
    const MonitorSlot& slot = host.monitors[0];
    EXPECT_FLOAT_EQ(slot.boxWidth, 152.0f);
    EXPECT_FLOAT_EQ(slot.boxHeight, 112.0f);
    platform::testing::AdvanceManualClock(3000000000);
    host.AnimateErrorBox();
    EXPECT_FLOAT_EQ(slot.boxX, 0.0f);
    EXPECT_FLOAT_EQ(slot.boxY, 0.0f);
    EXPECT_STREQ(host.errorText, "No preview available");
}

}  // namespace
