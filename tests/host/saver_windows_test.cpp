/*
 * Tests how the host builds and uses its windows on simulated displays. Full screen gets one
 * window per attached monitor, all owned by the first; test mode gets a 320 by 240 client window;
 * preview gets a child that fills its parent. Under a manual clock, the tests also follow the
 * bouncing error box's motion and its painted pixels. Open simulates the displays, enumerates
 * monitors and creates windows, in that order. The destructor destroys leftover windows, drains
 * the queue, and restores the real displays and clock, since those settings are process-wide. One
 * test writes the painted picture to a PNG in the test folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "fake_direct3d.h"
#include "host_test_support.h"
#include "paint_over.h"
#include "window_pixels.h"
#include "recording_host.h"

namespace {

// Saver windows on simulated displays; whatever a test leaves open is closed afterwards.
class SaverWindows : public ::testing::Test {
protected:
    // IsWindow is checked first because a test may already have closed some windows, for example
    // through the owner.
    ~SaverWindows() override {
        for (UINT i = 0; i < host.monitorCount; ++i)
            if (host.monitors[i].window && IsWindow(host.monitors[i].window)) DestroyWindow(host.monitors[i].window);
        if (parent) DestroyWindow(parent);
        DrainQueue();
        platform::testing::SimulateDisplays({});
        platform::testing::UseRealClock();
    }

    // Displays must be simulated before enumeration, and monitors enumerated before windows are
    // made.
    void Open(SaverMode mode, std::vector<platform::testing::SimulatedDisplay> displays) {
        platform::testing::SimulateDisplays(displays);
        host.mode = mode;
        host.EnumerateMonitors();
        ASSERT_EQ(host.CreateSaverWindows(), S_OK);
    }

    // A 152 x 112 window standing for the display settings' preview area.
    bool MakePreviewParent(int x, int y) {
        // RegisterClassA's result is not checked; only the window's creation is reported back.
        WNDCLASSA parentClass{};
        parentClass.lpfnWndProc = DefWindowProcA;
        parentClass.lpszClassName = "HostTestPreviewParent";
        RegisterClassA(&parentClass);
        parent = CreateWindowExA(0, "HostTestPreviewParent", "panel", WS_POPUP | WS_VISIBLE, x, y, 152, 112, nullptr,
                                 nullptr, nullptr, nullptr);
        host.parentWindow = parent;
        return parent != nullptr;
    }

    RecordingHost host;
    HWND parent = nullptr;
};

// Three displays, with the middle one detached.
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
    // The third window covers its monitor's rect exactly.
    EXPECT_TRUE(SameRect(rect, RECT{1280, 0, 2560, 1024}));

    // Closing the first closes the one it owns; each destruction shuts down (harmlessly twice).
    DestroyWindow(first);
    EXPECT_FALSE(IsWindow(third));
    EXPECT_EQ(host.Count("ShutdownScene"), 2);
    EXPECT_TRUE(QuitPosted());
}

// Inside a 1920 by 1080 monitor, the test window's client area starts at screen point 50, 50, and
// both render and device rects are 320 by 240.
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

// The render rect takes the parent's 152 by 112 size.
TEST_F(SaverWindows, PreviewChildFillsItsParent) {
    ASSERT_TRUE(MakePreviewParent(10, 10));
    Open(SaverMode::Preview, {{.rect = {0, 0, 1024, 768}}});
    EXPECT_EQ(host.monitors[0].window, host.mainWindow);
    EXPECT_TRUE(SameRect(host.renderRect, RECT{0, 0, 152, 112}));
}

TEST_F(SaverWindows, PreviewWithoutARealParentMakesNoWindow) {
    platform::testing::SimulateDisplays({{.rect = {0, 0, 1024, 768}}});
    host.mode = SaverMode::Preview;
    host.EnumerateMonitors();
    // This handle names no window, so creation fails with E_FAIL and leaves no main window.
    host.parentWindow = reinterpret_cast<HWND>(uintptr_t{12345});
    EXPECT_EQ(host.CreateSaverWindows(), E_FAIL);
    EXPECT_EQ(host.mainWindow, nullptr);
}

// The box starts centred: (1920 - 300) / 2 = 810 and (1080 - 150) / 2 = 465.
TEST_F(SaverWindows, ErrorBoxBouncesAcrossAFullScreenMonitor) {
    Open(SaverMode::FullScreen, {{.rect = {0, 0, 1920, 1080}}});
    host.errorMode = 1;
    host.errorCode = SaverError::NoCompatibleDevices;
    // With the clock fixed at 50 seconds, the box moves only when the test advances time.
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

    // One second moves the box by its velocity: 810 + 192 = 1002 and 465 + 54 = 519.
    platform::testing::AdvanceManualClock(1000000000);
    host.AnimateErrorBox();
    EXPECT_NEAR(slot.boxX, 1002.0f, 0.01f);
    EXPECT_NEAR(slot.boxY, 519.0f, 0.01f);

    bool bouncedX = false, bouncedY = false;
    // 400 quarter-second steps cover 100 seconds. That is far longer than crossing the 1620-pixel
    // horizontal room at 192 per second, so both axes must turn back.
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

    // Over white, with nothing left to erase: the black round the box is the paint's own.
    UpdateWindow(host.mainWindow);
    // The window is covered in white and repainted without erasing, so any black left over comes
    // from the host's own paint.
    PaintOver(host.mainWindow, RGB(255, 255, 255));
    InvalidateRect(host.mainWindow, nullptr, FALSE);
    UpdateWindow(host.mainWindow);
    WindowPixels pixels;
    ASSERT_TRUE(pixels.Read(host.mainWindow));
    ASSERT_EQ(pixels.width, 1920);
    ASSERT_EQ(pixels.height, 1080);
    const auto at = [&](int x, int y) { return pixels.At(x, y); };
    const int boxX = static_cast<int>(slot.boxX), boxY = static_cast<int>(slot.boxY);
    // The sample point lies in the corner opposite the box's half of the screen, so it cannot fall
    // inside the box.
    EXPECT_EQ(at(boxX < 960 ? 1910 : 10, boxY < 540 ? 1070 : 10), RGB(0, 0, 0)) << "far from the box";
    EXPECT_EQ(at(boxX + 5, boxY + 5), GetSysColor(COLOR_WINDOW)) << "inside the box";
}

// In preview the box takes the whole 152 by 112 window and is still at 0, 0 after three seconds.
TEST_F(SaverWindows, PreviewErrorBoxFillsTheWindowAndStays) {
    ASSERT_TRUE(MakePreviewParent(0, 0));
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

TEST_F(SaverWindows, OneScreenOnlyStillPlacesTheOtherMonitorsWindow) {
    Open(SaverMode::FullScreen, {{.rect = {0, 0, 1024, 768}}, {.rect = {1024, 0, 2304, 1024}}});
    FakeDirect3D direct3D;
    for (UINT i = 0; i < 2; ++i) {
        FakeAdapter& adapter = direct3D.adapters.emplace_back();
        adapter.modes = {Mode(1024, 768, D3DFMT_X8R8G8B8)};
        // Each fake adapter i reports the handle of monitor i.
        adapter.monitor = host.monitors[i].monitor;
    }
    host.direct3D = &direct3D;
    host.oneScreenOnly = 1;
    ASSERT_EQ(host.BuildDeviceList(), S_OK);
    host.CreateOutputUnits();
    // With oneScreenOnly, only one unit is made, on monitor 0's window, yet the second monitor's
    // window still covers its own rect.
    EXPECT_FALSE(host.errorMode);
    ASSERT_EQ(host.unitCount, 1u);
    EXPECT_EQ(host.units[0].presentParams.hDeviceWindow, host.monitors[0].window);
    RECT second;
    GetWindowRect(host.monitors[1].window, &second);
    EXPECT_TRUE(SameRect(second, RECT{1024, 0, 2304, 1024}));
    EXPECT_TRUE(SameRect(host.renderRect, RECT{0, 0, 1024, 768}));
    // Devices are released while the local fake still exists.
    host.ReleaseAllDevices();
}

// In full screen, SC_CLOSE leaves the window open; in test mode it closes the window and shuts the
// scene down once.
TEST_F(SaverWindows, SysCommandCloseIsIgnoredOnlyInFullScreen) {
    Open(SaverMode::FullScreen, {{.rect = {0, 0, 1024, 768}}});
    SendMessageA(host.mainWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(host.mainWindow));

    host.mode = SaverMode::Test;
    SendMessageA(host.mainWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(host.mainWindow));
    EXPECT_EQ(host.Count("ShutdownScene"), 1);
}

// The error box of a test window, painted through WM_PAINT. The window's slot is a detached
// device, so only the window's own slot can tell where its box is.
TEST_F(SaverWindows, ErrorBoxPictureInATestWindow) {
    // The first display is detached but shares its origin with the second, and the test window
    // uses slot 0.
    Open(SaverMode::Test, {{.rect = {0, 0, 800, 600}, .attached = false}, {.rect = {0, 0, 1024, 768}}});
    host.errorMode = 1;
    host.errorCode = SaverError::CreateDeviceFailed;
    host.AnimateErrorBox();
    const MonitorSlot& slot = host.monitors[0];
    EXPECT_FLOAT_EQ(slot.boxX, 10.0f);
    EXPECT_FLOAT_EQ(slot.boxY, 45.0f);
    InvalidateRect(host.mainWindow, nullptr, FALSE);
    UpdateWindow(host.mainWindow);

    WindowPixels pixels;
    ASSERT_TRUE(pixels.Read(host.mainWindow));
    RECT frame;
    GetWindowRect(host.mainWindow, &frame);
    POINT client{0, 0};
    ClientToScreen(host.mainWindow, &client);
    // The read pixels include the window frame, so `at` shifts client coordinates by the
    // frame-to-client offset.
    const int dx = client.x - frame.left, dy = client.y - frame.top;
    auto at = [&](int x, int y) { return pixels.At(x + dx, y + dy); };

    const uint32_t black = RGB(0, 0, 0);
    const uint32_t window = GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(at(5, 5), black);        // outside the box
    EXPECT_EQ(at(315, 235), black);
    // Column 10 is the box's left edge, since the box starts at x = 10.
    EXPECT_EQ(at(10, 60), black);      // the box's frame
    EXPECT_EQ(at(15, 50), window);     // inside, above the text
    int dark = 0;
    // This range covers the box's inside, excluding its one-pixel frame: 10 + 300 = 310 and 45 +
    // 150 = 195. Every pixel that is not window colour counts as text.
    for (int y = 46; y < 194; ++y)
        for (int x = 11; x < 309; ++x) dark += at(x, y) != window;
    EXPECT_GT(dark, 100);  // the text

    std::vector<unsigned char> rgba;
    for (uint32_t p : pixels.pixels) rgba.insert(rgba.end(), {GetRValue(p), GetGValue(p), GetBValue(p), 255});
    // The picture goes to the folder named by OCELIVA_TEST_TMP, or to /tmp when that variable is
    // unset.
    const char* folder = std::getenv("OCELIVA_TEST_TMP");
    std::filesystem::create_directories(folder ? folder : "/tmp");
    platform::backend::WritePng(std::string(folder ? folder : "/tmp") + "/error_box.png", pixels.width, pixels.height,
                                rgba);
}

}  // namespace
