#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/saver_app.h"
#include "paint_over.h"
#include "platform/testing.h"
#include "scratch_folder.h"
#include "steering/flock.h"
#include "tests/app/recording_device.h"
#include "window_pixels.h"

namespace {

// Handles what waits, as the host's loop would; true when a WM_QUIT was among it.
bool Pump() {
    MSG message;
    bool quit = false;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) quit = true;
        else DispatchMessageA(&message);
    }
    return quit;
}

// The saver's windows on one simulated monitor, with no device: the procedure alone.
class SaverWindow : public ::testing::Test {
protected:
    void Open(SaverMode mode) {
        platform::testing::SimulateDisplays({{.rect = {0, 0, 1024, 768}}});
        app.mode = mode;
        app.windowed = mode != SaverMode::FullScreen;
        app.EnumerateMonitors();
        ASSERT_EQ(app.CreateSaverWindows(), S_OK);
        Pump();
        app.units[0].presentParams = {};
        app.units[0].presentParams.BackBufferWidth = 1024;
        app.units[0].presentParams.BackBufferHeight = 768;
        app.units[0].presentParams.BackBufferFormat = D3DFMT_X8R8G8B8;
        app.desktopFormat = D3DFMT_R5G6B5;
        app.fullScreenRect = {0, 0, 1024, 768};
    }
    ~SaverWindow() override {
        app.device = nullptr;
        for (UINT i = 0; i < app.monitorCount; ++i)
            if (IsWindow(app.monitors[i].window)) DestroyWindow(app.monitors[i].window);
        Pump();
        globalFlock.Clear();
        platform::testing::SimulateDisplays({});
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return app.HandleMessage(app.mainWindow, message, wParam, lParam);
    }
    RECT WindowRect() {
        RECT r;
        GetWindowRect(app.mainWindow, &r);
        return r;
    }

    SaverApp app;
};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(SaverWindow, KeyCommandsToggleTheOverlayAndHDoesNothing) {
    Open(SaverMode::Test);
    struct Case {
        WORD command;
        BYTE frameRate, help;
    };
    const Case cases[] = {{40005, 1, 0}, {40011, 0, 0}, {40018, 0, 1}, {40002, 0, 1}, {40009, 0, 1}, {40018, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Send(WM_COMMAND, c.command);
        EXPECT_EQ(app.showFrameRate, c.frameRate);
        EXPECT_EQ(app.showHelp, c.help);
    }
    // The test window gets its two system-menu items at creation.
    EXPECT_TRUE(app.systemMenuExtended);
    Send(WM_COMMAND, 40016);
    EXPECT_TRUE(app.alwaysOnTop);
    // The keys arrive through accelerator table 134.
    HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(134));
    ASSERT_NE(table, nullptr);
    MSG key{app.mainWindow, WM_CHAR, 'S', 0, 0, {}};
    EXPECT_TRUE(TranslateAcceleratorA(app.mainWindow, table, &key));
    Pump();
    EXPECT_EQ(app.showFrameRate, 1);
}

TEST_F(SaverWindow, PreviewLeavesEverythingToTheHost) {
    app.mode = SaverMode::Preview;
    for (WORD command : {40005, 40018, 40006}) Send(WM_COMMAND, command);
    Send(WM_LBUTTONDBLCLK);
    EXPECT_EQ(app.showFrameRate, 0);
    EXPECT_EQ(app.showHelp, 0);
    EXPECT_EQ(app.mode, SaverMode::Preview);
}

TEST_F(SaverWindow, FAndDoubleClickSwitchBetweenFullScreenAndTheTestWindow) {
    Open(SaverMode::FullScreen);
    EXPECT_FALSE(app.systemMenuExtended);
    const D3DPRESENT_PARAMETERS& params = app.units[0].presentParams;
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "F" : "double click");
        if (byKey)
            Send(WM_COMMAND, 40006);
        else
            Send(WM_LBUTTONDBLCLK);
        EXPECT_EQ(app.mode, SaverMode::Test);
        EXPECT_TRUE(app.windowed);
        EXPECT_TRUE(params.Windowed);
        EXPECT_EQ(params.BackBufferFormat, D3DFMT_R5G6B5);
        EXPECT_EQ(app.savedBackBufferWidth, 1024u);
        EXPECT_EQ(app.savedBackBufferFormat, D3DFMT_X8R8G8B8);
        EXPECT_TRUE(app.systemMenuExtended);
        // The window changes when the posted end of a drag is handled.
        const RECT windowed = app.windowedRect;
        EXPECT_TRUE(SameRect(app.pendingWindowRect, windowed));
        Pump();
        EXPECT_TRUE(SameRect(WindowRect(), windowed));
        EXPECT_TRUE(app.active);

        if (byKey)
            Send(WM_COMMAND, 40010);
        else
            Send(WM_LBUTTONDBLCLK);
        EXPECT_EQ(app.mode, SaverMode::FullScreen);
        EXPECT_FALSE(params.Windowed);
        EXPECT_EQ(params.BackBufferWidth, 1024u);
        EXPECT_EQ(params.BackBufferFormat, D3DFMT_X8R8G8B8);
        Pump();
        EXPECT_TRUE(SameRect(WindowRect(), app.fullScreenRect));
    }
    // A display mode confirmed for the next switch to full screen applies then.
    Send(WM_COMMAND, 40006);
    Pump();
    app.newDisplayPreference = {800, 600, D3DFMT_X8R8G8B8};
    app.displayPreferenceChanged = 1;
    Send(WM_COMMAND, 40006);
    Pump();
    EXPECT_EQ(params.BackBufferWidth, 800u);
    EXPECT_FALSE(app.displayPreferenceChanged);
    EXPECT_TRUE(SameRect(WindowRect(), RECT{0, 0, 800, 600}));
}

// The sheet runs in the test window and the run returns to full screen once it closes.
TEST_F(SaverWindow, TheSettingsCommandInFullScreenComesBackToFullScreen) {
    Open(SaverMode::FullScreen);
    int sheets = 0;
    SaverMode modeWhileOpen = SaverMode::FullScreen;
    platform::testing::OnDialogOpen([&](HWND) {
        ++sheets;
        modeWhileOpen = app.mode;
    });
    Send(WM_COMMAND, 40008);
    platform::testing::OnDialogOpen(nullptr);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(modeWhileOpen, SaverMode::Test);
    EXPECT_EQ(app.mode, SaverMode::FullScreen);
    EXPECT_FALSE(app.switchedForSettings);
    EXPECT_TRUE(app.active);
    Pump();
    EXPECT_TRUE(SameRect(WindowRect(), app.fullScreenRect));
}

TEST_F(SaverWindow, MouseMovementEndsAFullScreenRunOnlyWhenAskedTo) {
    struct Case {
        SaverMode mode;
        uint32_t exitOnMouse;
        INT counted;
        bool ends;
    };
    const Case cases[] = {{SaverMode::FullScreen, 1, 6, true}, {SaverMode::FullScreen, 1, 5, false},
                          {SaverMode::FullScreen, 0, 50, false}, {SaverMode::FullScreen, 2, 50, false},
                          {SaverMode::Test, 1, 50, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitOnMouse);
        SaverApp app;
        app.mode = c.mode;
        app.settings.exitOnMouse = c.exitOnMouse;
        app.mouseMoveCount = c.counted;
        Pump();
        app.HandleMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
        EXPECT_EQ(Pump(), c.ends);
    }
}

TEST_F(SaverWindow, EscEndsTheTestWindow) {
    Open(SaverMode::Test);
    Send(WM_COMMAND, 40004);
    EXPECT_TRUE(Pump());
}

TEST_F(SaverWindow, PaintsBlackBeforeTheSceneAndRendersOnceItHasMoved) {
    Open(SaverMode::Test);
    CallLog log;
    RecordingDevice device(log);
    app.device = &device;
    ASSERT_TRUE(app.paintBlack);
    // Over white, with nothing erased first: the black is the paint's own.
    PaintOver(app.mainWindow, RGB(255, 255, 255));
    InvalidateRect(app.mainWindow, nullptr, FALSE);
    Send(WM_PAINT);
    EXPECT_TRUE(log.empty());
    WindowPixels pixels;
    ASSERT_TRUE(pixels.Read(app.mainWindow));
    EXPECT_EQ(pixels.At(pixels.width / 2, pixels.height / 2) & 0xFFFFFF, 0u);

    app.InitScene();
    // Before its first step the scene's particles and strands all stand on one point: not drawn.
    Send(WM_PAINT);
    EXPECT_TRUE(log.empty());
    app.active = 1;
    app.AdvanceScene();
    log.clear();
    Send(WM_PAINT);
    EXPECT_EQ(std::count(log.begin(), log.end(), "BeginScene"), 5);
    EXPECT_EQ(log.back(), "Present");
    // In error mode the host paints its error box instead.
    log.clear();
    app.errorMode = 1;
    Send(WM_PAINT);
    EXPECT_TRUE(log.empty());
    app.errorMode = 0;
}

// Jellyfish or particles the sheet's OK makes stand on one point until they are stepped: a paint
// before that presents nothing, and every other paint a frame as before.
TEST_F(SaverWindow, APaintAfterTheSheetWaitsForWhatItMadeToBeStepped) {
    ScratchFolder scratch{"window-procedure"};
    platform::testing::SetRegistryDirectory(scratch.path().string());
    Open(SaverMode::Test);
    CallLog log;
    RecordingDevice device(log);
    app.device = &device;
    app.settings.jellyfishCount = 2;
    app.InitScene();
    app.active = 1;
    app.AdvanceScene();
    auto presents = [&] {
        log.clear();
        Send(WM_PAINT);
        return !log.empty() && log.back() == "Present";
    };
    ASSERT_TRUE(presents());

    struct Case {
        const char* change;
        int trackbar, key, button;
        bool waits;
    };
    const Case cases[] = {{"one jellyfish more", 1023, VK_RIGHT, IDOK, true},
                          {"one jellyfish fewer", 1023, VK_LEFT, IDOK, false},
                          {"more particles", 1010, VK_RIGHT, IDOK, true},
                          {"fewer particles", 1010, VK_LEFT, IDOK, true},
                          {"a jellyfish more, cancelled", 1023, VK_RIGHT, IDCANCEL, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        platform::testing::OnDialogOpen([&](HWND sheet) {
            HWND page = GetWindow(sheet, GW_CHILD);
            while (page && !GetDlgItem(page, c.trackbar)) page = GetWindow(page, GW_HWNDNEXT);
            ASSERT_NE(page, nullptr);
            platform::testing::PressKeyOn(GetDlgItem(page, c.trackbar), c.key);
            platform::testing::ClickControl(GetDlgItem(sheet, c.button));
        });
        Send(WM_COMMAND, 40008);
        platform::testing::OnDialogOpen(nullptr);
        Pump();
        EXPECT_EQ(presents(), !c.waits);
        app.AdvanceScene();
        EXPECT_TRUE(presents());
    }
    EXPECT_EQ(app.jellyfish.size(), 2u);
    EXPECT_EQ(app.particles->Count(), 8000u);
}

TEST_F(SaverWindow, ADragMovesOnlyTheOutlineUntilItEnds) {
    Open(SaverMode::Test);
    const RECT start = WindowRect();
    Send(WM_ENTERSIZEMOVE);
    EXPECT_FALSE(app.active);
    RECT drag{start.left, start.top, start.left + 400, start.bottom};
    Send(WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&drag));
    const LONG caption = app.systemMetrics[0];
    EXPECT_TRUE(SameRect(app.pendingWindowRect, RECT{start.left, start.top, start.left + 400, start.top + 300 + caption}));
    EXPECT_FALSE(platform::testing::ScreenOutline().empty());
    // Anything else that tries to move the window is turned back.
    SetWindowPos(app.mainWindow, nullptr, 500, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(SameRect(WindowRect(), start));

    Send(WM_EXITSIZEMOVE);
    EXPECT_TRUE(SameRect(WindowRect(), app.pendingWindowRect));
    EXPECT_TRUE(app.active);
    EXPECT_TRUE(app.firstOutline);

    // Every window repaints at the end, which takes the last outline off the screen.
    EXPECT_TRUE(platform::testing::ScreenOutline().empty());
}

// Without a display DC there is no outline, and nothing else of the drag changes.
TEST_F(SaverWindow, ADragWithoutADisplayDCStillMovesAndSizesTheWindow) {
    Open(SaverMode::Test);
    platform::testing::FailCreateDC(true);
    const RECT start = WindowRect();
    Send(WM_ENTERSIZEMOVE);
    RECT drag{start.left, start.top, start.left + 400, start.bottom};
    Send(WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&drag));
    const RECT sized = app.pendingWindowRect;
    EXPECT_EQ(sized.right - sized.left, 400);
    RECT moved{sized.left + 30, sized.top + 20, sized.right + 30, sized.bottom + 20};
    Send(WM_MOVING, 0, reinterpret_cast<LPARAM>(&moved));
    EXPECT_TRUE(platform::testing::ScreenOutline().empty());
    // Nothing was drawn, so a DC that comes back mid-drag has nothing to erase.
    EXPECT_TRUE(app.firstOutline);
    EXPECT_TRUE(SameRect(WindowRect(), start));

    Send(WM_EXITSIZEMOVE);
    EXPECT_TRUE(SameRect(WindowRect(), moved));
    EXPECT_TRUE(app.active);
    EXPECT_TRUE(platform::testing::ScreenOutline().empty());
    platform::testing::FailCreateDC(false);
}

int passwordAsked = 0;
BOOL WINAPI AcceptPassword(HWND) {
    ++passwordAsked;
    return TRUE;
}

// While the password guards a full-screen run, nothing turns it into the test window, which
// would end without asking; and there is no F4 on Windows 9x.
TEST_F(SaverWindow, TheWindows9xPasswordCannotBeBypassedBySwitching) {
    Open(SaverMode::FullScreen);
    app.isWin9x = 1;
    app.platformIsWin9x = 1;
    app.verifyPassword = AcceptPassword;
    passwordAsked = 0;
    Send(WM_COMMAND, 40006);
    Send(WM_LBUTTONDBLCLK);
    Send(WM_COMMAND, 40001);
    Pump();
    EXPECT_EQ(app.mode, SaverMode::FullScreen);
    Send(WM_COMMAND, 40016);
    EXPECT_FALSE(app.alwaysOnTop);
    Send(WM_COMMAND, 40004);
    EXPECT_EQ(passwordAsked, 1);
    app.verifyPassword = nullptr;
}

// A reset that fails leaves the unit's objects counted as lost, so nothing loses them twice; the
// next resize that works restores them and says so.
TEST_F(SaverWindow, ResizeKeepsTheRestoredFlagTruthful) {
    Open(SaverMode::Test);
    CallLog log;
    RecordingDevice device(log);
    app.device = &device;
    OutputUnit& unit = app.units[app.currentUnit];
    unit.objectsRestored = 1;
    device.resetResult = D3DERR_DEVICELOST;
    EXPECT_EQ(app.ResizeDevice(), D3DERR_DEVICELOST);
    EXPECT_FALSE(unit.objectsRestored);
    device.resetResult = D3D_OK;
    EXPECT_EQ(app.ResizeDevice(), S_OK);
    EXPECT_TRUE(unit.objectsRestored);
}

// A test window with no client area still gets a back buffer of at least one pixel each way.
TEST_F(SaverWindow, ResizeOfAWindowWithoutClientAreaAsksForOnePixel) {
    Open(SaverMode::Test);
    CallLog log;
    RecordingDevice device(log);
    app.device = &device;
    ShowWindow(app.mainWindow, SW_MINIMIZE);
    Pump();
    RECT client;
    GetClientRect(app.mainWindow, &client);
    ASSERT_EQ(client.bottom - client.top, 0);
    ASSERT_EQ(app.ResizeDevice(), S_OK);
    EXPECT_EQ(app.units[app.currentUnit].presentParams.BackBufferWidth, 1u);
    EXPECT_EQ(app.units[app.currentUnit].presentParams.BackBufferHeight, 1u);
}

// Until WM_CREATE has stored the window's rectangles there is nothing to hold it to: a position
// change before then goes through as asked.
TEST_F(SaverWindow, APositionChangeBeforeTheRectanglesAreStoredIsLeftAlone) {
    Open(SaverMode::Test);
    app.windowRectsSet = 0;
    app.acceptedWindowRect = app.pendingWindowRect = RECT{0, 0, 0, 0};
    WINDOWPOS position{app.mainWindow, nullptr, 100, 50, 300, 200, SWP_NOZORDER};
    Send(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    EXPECT_EQ(position.x, 100);
    EXPECT_EQ(position.y, 50);
    EXPECT_EQ(position.cx, 300);
    EXPECT_EQ(position.cy, 200);
}

}  // namespace
