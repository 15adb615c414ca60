// Display devices, monitors and their handles, and the USER32 entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/testing.h"
#include "recorder.h"
#include "user/window_surface.h"

namespace {

using platform::testing::SimulatedDisplay;

// TearDown removes the variable and then reloads the display set, so no test inherits another's
// environment layout or simulated list.
struct Displays : ::testing::Test {
    void TearDown() override {
        unsetenv("OCELIVA_DISPLAYS");
        platform::testing::SimulateDisplays({});
    }
};

TEST_F(Displays, EnvironmentSetBecomesTwoDevicesWithTheirRectangles) {
    // Each entry is width x height, with an optional @x+y origin. The second display sits right of
    // the first, so its rectangle is {1920, 0, 1920+1280 = 3200, 1024}.
    setenv("OCELIVA_DISPLAYS", "1920x1080,1280x1024@1920+0", 1);
    platform::testing::SimulateDisplays({});  // reload the set
    DISPLAY_DEVICEA dd{};
    dd.cb = sizeof(dd);
    std::vector<std::string> names;
    // Enumeration stops at the first index that fails, so the vector's size is the number of
    // devices.
    for (DWORD i = 0; EnumDisplayDevicesA(nullptr, i, &dd, 0); ++i) names.push_back(dd.DeviceName);
    ASSERT_EQ(names.size(), 2u);
    struct Want {
        RECT rect;
        bool primary;
    } want[] = {{{0, 0, 1920, 1080}, true}, {{1920, 0, 3200, 1024}, false}};
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(EnumDisplayDevicesA(nullptr, static_cast<DWORD>(i), &dd, 0));
        EXPECT_TRUE(dd.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP);
        // Only the first listed display is primary.
        EXPECT_EQ((dd.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0, want[i].primary);
        DEVMODEA dm{};
        dm.dmSize = 156;
        ASSERT_TRUE(EnumDisplaySettingsA(dd.DeviceName, ENUM_CURRENT_SETTINGS, &dm));
        EXPECT_EQ(dm.dmPosition.x, want[i].rect.left);
        EXPECT_EQ(dm.dmPosition.y, want[i].rect.top);
        EXPECT_EQ(dm.dmPelsWidth, static_cast<DWORD>(want[i].rect.right - want[i].rect.left));
        EXPECT_EQ(dm.dmPelsHeight, static_cast<DWORD>(want[i].rect.bottom - want[i].rect.top));
        DISPLAY_DEVICEA mon{};
        mon.cb = sizeof(mon);
        // An attached device has exactly one monitor child: index 0 succeeds and index 1 fails.
        EXPECT_TRUE(EnumDisplayDevicesA(dd.DeviceName, 0, &mon, 0));
        EXPECT_FALSE(EnumDisplayDevicesA(dd.DeviceName, 1, &mon, 0));
        // One monitor handle for the display, whichever function is asked.
        HMONITOR m = MonitorFromRect(&want[i].rect, MONITOR_DEFAULTTONULL);
        ASSERT_NE(m, nullptr);
        // For the second display the centre is ((1920+3200)/2, (0+1024)/2) = (2560, 512).
        POINT centre{(want[i].rect.left + want[i].rect.right) / 2, (want[i].rect.top + want[i].rect.bottom) / 2};
        EXPECT_EQ(MonitorFromPoint(centre, MONITOR_DEFAULTTONULL), m);
        // MonitorOfDisplay and DisplayOfMonitor map display index to handle and back, so each must
        // invert the other.
        EXPECT_EQ(platform::user::MonitorOfDisplay(static_cast<int>(i)), m);
        EXPECT_EQ(platform::user::DisplayOfMonitor(m), static_cast<int>(i));
        MONITORINFO mi{};
        mi.cbSize = 40;
        ASSERT_TRUE(GetMonitorInfoA(m, &mi));
        EXPECT_TRUE(EqualRect(&mi.rcMonitor, &want[i].rect));
        EXPECT_EQ((mi.dwFlags & MONITORINFOF_PRIMARY) != 0, want[i].primary);
    }
    Recorder r;
    // x = 2000 lies inside the second display's 1920..3200 span, so the window belongs to display
    // 1.
    HWND w = r.Create(WS_POPUP | WS_VISIBLE, 2000, 100, 300, 200);
    EXPECT_EQ(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), platform::user::MonitorOfDisplay(1));
    RECT off{5000, 5000, 5100, 5100};
    EXPECT_EQ(MonitorFromRect(&off, MONITOR_DEFAULTTONULL), nullptr);
    // {5000, 5000} touches neither display, so MONITOR_DEFAULTTONULL gives nullptr. The nearest
    // one is display 1, whose right edge at 3200 is closer than display 0's at 1920.
    EXPECT_EQ(MonitorFromRect(&off, MONITOR_DEFAULTTONEAREST), platform::user::MonitorOfDisplay(1));
}

TEST_F(Displays, MirroringDetachedAndMonitorlessDevices) {
    // The flags after each rectangle make index 1 report mirroring, index 2 report itself detached
    // from the desktop, and index 3 have no monitor, as the checks below confirm.
    platform::testing::SimulateDisplays({
        SimulatedDisplay{{0, 0, 1024, 768}},
        SimulatedDisplay{{0, 0, 1024, 768}, true, true},
        SimulatedDisplay{{1024, 0, 2048, 768}, false},
        SimulatedDisplay{{2048, 0, 3072, 768}, true, false, false},
    });
    DISPLAY_DEVICEA dd{}, mon{};
    dd.cb = mon.cb = sizeof(dd);
    ASSERT_TRUE(EnumDisplayDevicesA(nullptr, 1, &dd, 0));
    EXPECT_TRUE(dd.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER);
    ASSERT_TRUE(EnumDisplayDevicesA(nullptr, 2, &dd, 0));
    EXPECT_FALSE(dd.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP);
    DEVMODEA dm{};
    dm.dmSize = 156;
    // A detached device has no current settings to report.
    EXPECT_FALSE(EnumDisplaySettingsA(dd.DeviceName, ENUM_CURRENT_SETTINGS, &dm));
    ASSERT_TRUE(EnumDisplayDevicesA(nullptr, 3, &dd, 0));
    EXPECT_FALSE(EnumDisplayDevicesA(dd.DeviceName, 0, &mon, 0));
    EXPECT_FALSE(EnumDisplayDevicesA(nullptr, 4, &dd, 0));
    EXPECT_EQ(platform::user::MonitorOfDisplay(1), nullptr);
    EXPECT_EQ(platform::user::MonitorOfDisplay(2), nullptr);
    int monitors = 0;
    // The callback counts through the pointer passed as LPARAM, and returning TRUE keeps the
    // enumeration going.
    EnumDisplayMonitors(nullptr, nullptr, [](HMONITOR, HDC, LPRECT, LPARAM n) { ++*reinterpret_cast<int*>(n); return TRUE; },
                        reinterpret_cast<LPARAM>(&monitors));
    // Only display 0 is counted: the mirror, the detached device and the one without a monitor are
    // all left out.
    EXPECT_EQ(monitors, 1);
}

TEST_F(Displays, User32EntriesThroughGetProcAddressAndHidden) {
    const char* entries[] = {"GetSystemMetrics", "MonitorFromWindow", "MonitorFromRect", "MonitorFromPoint",
                             "GetMonitorInfoA", "EnumDisplayMonitors", "EnumDisplayDevicesA"};
    HMODULE user32 = LoadLibraryA("USER32");
    ASSERT_NE(user32, nullptr);
    for (const char* e : entries) EXPECT_NE(GetProcAddress(user32, e), nullptr) << e;
    // The double cast turns the looked-up FARPROC into the real signature, and calling through it
    // must give the same value as the direct call.
    auto metrics = reinterpret_cast<int (*)(int)>(reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetSystemMetrics")));
    EXPECT_EQ(metrics(SM_CYCAPTION), GetSystemMetrics(SM_CYCAPTION));
    // Listed names stop resolving through GetProcAddress while the others still do. An empty list
    // restores them all, and this must happen here because TearDown does not reset it.
    platform::testing::HideUser32Entries({"MonitorFromRect"});
    EXPECT_EQ(GetProcAddress(LoadLibraryA("USER32"), "MonitorFromRect"), nullptr);
    EXPECT_NE(GetProcAddress(LoadLibraryA("USER32"), "MonitorFromWindow"), nullptr);
    platform::testing::HideUser32Entries({});
    EXPECT_NE(GetProcAddress(LoadLibraryA("USER32"), "MonitorFromRect"), nullptr);
}

TEST_F(Displays, SingleScreenMetricsAndWorkArea) {
    platform::testing::SimulateDisplays({SimulatedDisplay{{0, 0, 1280, 1024}}});
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.right, 1280);
    BOOL old = TRUE;
    // The previous state is written to old, so the second call reports the TRUE set by the first.
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, TRUE, &old, 0);
    EXPECT_TRUE(platform::testing::ScreenSaverRunning());
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, FALSE, &old, 0);
    EXPECT_TRUE(old);
    EXPECT_FALSE(platform::testing::ScreenSaverRunning());
}

TEST_F(Displays, FullScreenFollowsTheModeAndLosesADisplayThatGoes) {
    platform::testing::SimulateDisplays({SimulatedDisplay{{0, 0, 1920, 1080}}, SimulatedDisplay{{1920, 0, 3200, 1024}}});
    Recorder r;
    HWND w = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    std::vector<platform::user::SurfaceEvent> events;
    int token = platform::user::AddSurfaceListener([&](HWND, platform::user::SurfaceEvent e) { events.push_back(e); });
    // Going full screen on display 1 moves the window to that display's origin (x 1920) and sizes
    // it to the mode's 1024 width, and the monitor's rectangle shrinks to match.
    ASSERT_TRUE(platform::user::EnterFullScreen(w, 1, {1024, 768, 60}));
    RECT rect;
    GetWindowRect(w, &rect);
    EXPECT_EQ(rect.left, 1920);
    EXPECT_EQ(rect.right, 1920 + 1024);
    MONITORINFO mi{};
    mi.cbSize = 40;
    GetMonitorInfoA(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
    EXPECT_EQ(mi.rcMonitor.right, 1920 + 1024);  // the monitor has the new size
    // A size the display does not offer (999x777) is refused.
    EXPECT_FALSE(platform::user::EnterFullScreen(w, 1, {999, 777, 60}));
    platform::user::WindowSurface ws{};
    ASSERT_TRUE(platform::user::GetWindowSurface(w, &ws));
    EXPECT_EQ(ws.display, 1);
    EXPECT_EQ(ws.client.right, 1024);
    // Dropping display 1 while the window is full screen on it reports DisplayLost to the
    // listener.
    platform::testing::SimulateDisplays({SimulatedDisplay{{0, 0, 1920, 1080}}});
    EXPECT_EQ(events, (std::vector<platform::user::SurfaceEvent>{platform::user::SurfaceEvent::DisplayLost}));
    ShowWindow(w, SW_MINIMIZE);
    // After the listener is removed, the restore reports nothing, so the log keeps two events with
    // Minimized last.
    platform::user::RemoveSurfaceListener(token);
    ShowWindow(w, SW_RESTORE);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], platform::user::SurfaceEvent::Minimized);
}

// The screen changing under a full-screen window whose program turns back every move (as the
// saver's does): the window covers each new size all the same, the window beside it stays, and
// every top-level window hears the new screen size.
TEST_F(Displays, FullScreenWindowFollowsItsOutputUnaskedAndWindowsHearOfIt) {
    platform::testing::SimulateDisplays({SimulatedDisplay{{0, 0, 1280, 720}}});
    Recorder r;
    // Every WM_WINDOWPOSCHANGING is rewritten to the window's current rectangle, turning back
    // every move. Returning true marks it handled.
    r.handler = [](HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
        if (message != WM_WINDOWPOSCHANGING) return false;
        RECT now;
        GetWindowRect(window, &now);
        auto* p = reinterpret_cast<WINDOWPOS*>(lParam);
        p->x = now.left, p->y = now.top, p->cx = now.right - now.left, p->cy = now.bottom - now.top;
        return true;
    };
    HWND full = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 1280, 720);
    HWND beside = r.Create(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    ASSERT_TRUE(platform::user::EnterFullScreen(full, 0, {1280, 720, 60}));
    // Three screen sizes in turn, ending back at the 1280x720 the test began with.
    for (const RECT screen : {RECT{0, 0, 1600, 1200}, RECT{0, 0, 1024, 768}, RECT{0, 0, 1280, 720}}) {
        const std::string size = std::to_string(screen.right) + "x" + std::to_string(screen.bottom);
        r.Clear();
        platform::testing::SimulateDisplays({SimulatedDisplay{screen}});
        RECT rect{}, client{};
        GetWindowRect(full, &rect);
        GetClientRect(full, &client);
        EXPECT_TRUE(EqualRect(&rect, &screen)) << size;
        EXPECT_EQ(client.right, screen.right) << size;
        EXPECT_EQ(client.bottom, screen.bottom) << size;
        GetWindowRect(beside, &rect);
        // The window beside keeps its right edge at 100 + 300 = 400.
        EXPECT_EQ(rect.right, 400) << size;
        const std::vector<Recorded> heard = r.Of(WM_DISPLAYCHANGE);
        // Two top-level windows exist, so each hears WM_DISPLAYCHANGE once. The message carries
        // the bit depth in wParam and the new width and height in lParam's low and high words.
        ASSERT_EQ(heard.size(), 2u) << size;
        for (const Recorded& m : heard) {
            EXPECT_EQ(m.wParam, 32u) << size;
            EXPECT_EQ(LOWORD(m.lParam), screen.right) << size;
            EXPECT_EQ(HIWORD(m.lParam), screen.bottom) << size;
        }
        platform::user::WindowSurface ws{};
        ASSERT_TRUE(platform::user::GetWindowSurface(full, &ws));
        EXPECT_TRUE(EqualRect(&ws.client, &screen)) << size;  // what the device's frame is stretched over
    }
}

}  // namespace
