// The modal move and size loop, the caption buttons, and the frame as drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "backend/backend.h"
#include "platform/resource_table.h"
#include "platform/testing.h"
#include "recorder.h"
#include "user/window_surface.h"

namespace {

using namespace platform::testing;
// The one style every top-level window in this file is made with; the hit-test, drag and
// caption-button cases below depend on the parts it gives.
constexpr DWORD kWindowed = 0x90ce0000;

// Points are relative to a window at 100,100 of size 300x200, so its far edge is at 298; the
// minimize-button point works out at 268,11.
TEST(NonClient, HitTestFindsEveryPart) {
    Recorder r;
    HWND w = r.Create(kWindowed, 100, 100, 300, 200);
    struct Case {
        int x, y;
        LRESULT hit;
    } cases[] = {
        {150, 10, HTCAPTION}, {10, 10, HTSYSMENU}, {150, 100, HTCLIENT}, {1, 100, HTLEFT}, {298, 100, HTRIGHT},
        {150, 1, HTTOP}, {150, 198, HTBOTTOM}, {1, 1, HTTOPLEFT}, {298, 198, HTBOTTOMRIGHT}, {1, 198, HTBOTTOMLEFT},
        {298, 1, HTTOPRIGHT}, {300 - 4 - 2 - 16 - 2 - 8, 11, HTMINBUTTON},
    };
    // WM_NCHITTEST takes screen coordinates, so each point is shifted by the window's origin; for
    // example {1, 1} is sent as 101,101 and must give HTTOPLEFT.
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(100 + c.x, 100 + c.y)), c.hit) << c.x << "," << c.y;
}

TEST(NonClient, CaptionDragRunsTheMoveLoop) {
    Recorder r;
    HWND w = r.Create(kWindowed, 100, 100, 300, 200);
    // Creation and showing messages are pumped and then cleared, so the log holds only what the
    // drag causes.
    Recorder::Pump();
    r.Clear();
    std::vector<RECT> moving;
    r.handler = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
        if (m == WM_MOVING) moving.push_back(*reinterpret_cast<RECT*>(l));
        return false;
    };
    // The cursor goes +10,+5 and then +30,+30 from where the button went down, so the window's
    // left and top go from 100,100 to 110,105 and then 130,130, and its bottom goes from 300 to
    // 330.
    MouseDown(w, 150, 10);
    MoveMouse(w, 160, 15);
    MoveMouse(w, 180, 40);
    MouseUp(w, 180, 40);
    Recorder::Pump();
    // WM_NCLBUTTONUP is in the filter but not in the expected list: the move loop ends on the
    // button-up, and the window never receives it. There is one WM_MOVING per mouse move.
    EXPECT_EQ(r.Only(w, {WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE, WM_MOVING, WM_CAPTURECHANGED, WM_EXITSIZEMOVE, WM_NCLBUTTONUP}),
              (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE, WM_MOVING, WM_MOVING, WM_CAPTURECHANGED, WM_EXITSIZEMOVE}));
    ASSERT_EQ(moving.size(), 2u);
    EXPECT_EQ(moving[0].left, 110);
    EXPECT_EQ(moving[0].top, 105);
    EXPECT_EQ(moving[1].left, 130);
    EXPECT_EQ(moving[1].bottom, 330);
    RECT now;
    GetWindowRect(w, &now);
    EXPECT_EQ(now.left, 130);
    EXPECT_EQ(now.top, 130);
    // Each step went through WM_WINDOWPOSCHANGING.
    EXPECT_GE(r.Of(WM_WINDOWPOSCHANGING).size(), 2u);
}

TEST(NonClient, BorderDragSizesWithItsEdge) {
    struct Case {
        int x, y;
        WPARAM edge;
    } cases[] = {{1, 100, WMSZ_LEFT}, {298, 100, WMSZ_RIGHT}, {150, 1, WMSZ_TOP}, {150, 198, WMSZ_BOTTOM},
                 {1, 1, WMSZ_TOPLEFT}, {298, 1, WMSZ_TOPRIGHT}, {1, 198, WMSZ_BOTTOMLEFT}, {298, 198, WMSZ_BOTTOMRIGHT}};
    // Each case gets its own Recorder and window, so every drag starts from the same rectangle
    // {100, 100, 400, 300}.
    for (const Case& c : cases) {
        Recorder r;
        HWND w = r.Create(kWindowed, 100, 100, 300, 200);
        Recorder::Pump();
        r.Clear();
        std::vector<std::pair<WPARAM, RECT>> sizing;
        r.handler = [&](HWND, UINT m, WPARAM wp, LPARAM l, LRESULT*) {
            if (m == WM_SIZING) sizing.push_back({wp, *reinterpret_cast<RECT*>(l)});
            return false;
        };
        MouseDown(w, c.x, c.y);
        MoveMouse(w, c.x + 10, c.y + 10);
        MouseUp(w, c.x + 10, c.y + 10);
        Recorder::Pump();
        // A single mouse move gives exactly one WM_SIZING, whose wParam names the edge the button
        // went down on.
        ASSERT_EQ(sizing.size(), 1u) << c.edge;
        EXPECT_EQ(sizing[0].first, c.edge);
        RECT want{100, 100, 400, 300};
        // Only the edges that the grabbed part holds move by the 10-pixel step; for WMSZ_TOPLEFT
        // the wanted rectangle is {110, 110, 400, 300}.
        if (c.edge == WMSZ_LEFT || c.edge == WMSZ_TOPLEFT || c.edge == WMSZ_BOTTOMLEFT) want.left += 10;
        if (c.edge == WMSZ_RIGHT || c.edge == WMSZ_TOPRIGHT || c.edge == WMSZ_BOTTOMRIGHT) want.right += 10;
        if (c.edge == WMSZ_TOP || c.edge == WMSZ_TOPLEFT || c.edge == WMSZ_TOPRIGHT) want.top += 10;
        if (c.edge == WMSZ_BOTTOM || c.edge == WMSZ_BOTTOMLEFT || c.edge == WMSZ_BOTTOMRIGHT) want.bottom += 10;
        EXPECT_TRUE(EqualRect(&sizing[0].second, &want)) << c.edge;
        EXPECT_EQ(r.Only(w, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}), (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
    }
}

// Each arrow press moves the window or its edge by 8 pixels, as the wanted rectangles show: two
// Right presses give left 116. Esc puts back the starting rectangle. A Left press followed by an
// Up press turns the left edge into the top-left corner, giving {92, 92, 400, 300}. For the
// mouse-only move, the window goes +20,+10 when the cursor goes to 170,23.
TEST(NonClient, SystemMenuMoveAndSizeFollowTheKeyboard) {
    struct Case {
        const char* name;
        UINT command;
        std::function<void(HWND)> input;  // once the loop runs
        RECT want;                         // from {100, 100, 400, 300}
        std::vector<WPARAM> edges;         // of each WM_MOVING / WM_SIZING
    } cases[] = {
        {"Move, Right, Right, Enter", SC_MOVE,
         [](HWND w) { PressKey(w, VK_RIGHT), PressKey(w, VK_RIGHT), PressKey(w, VK_RETURN); }, {116, 100, 416, 300}, {0, 0}},
        {"Size, Down, Down, Enter", SC_SIZE,
         [](HWND w) { PressKey(w, VK_DOWN), PressKey(w, VK_DOWN), PressKey(w, VK_RETURN); }, {100, 100, 400, 316},
         {WMSZ_BOTTOM, WMSZ_BOTTOM}},
        {"Size, Left, Up makes a corner", SC_SIZE,
         [](HWND w) { PressKey(w, VK_LEFT), PressKey(w, VK_UP), PressKey(w, VK_RETURN); }, {92, 92, 400, 300},
         {WMSZ_LEFT, WMSZ_TOPLEFT}},
        {"Move, Right, Down, Esc", SC_MOVE,
         [](HWND w) { PressKey(w, VK_RIGHT), PressKey(w, VK_DOWN), PressKey(w, VK_ESCAPE); }, {100, 100, 400, 300}, {0, 0}},
        // The cursor starts at the caption's centre; the mouse moves the window without a button.
        {"Move by mouse, click", SC_MOVE,
         [](HWND w) { MoveMouse(w, 170, 23), Click(w, 170, 23); }, {120, 110, 420, 310}, {0}},
        {"Size, Right, mouse, click", SC_SIZE,
         [](HWND w) { PressKey(w, VK_RIGHT), MoveMouse(w, 250, 100), Click(w, 250, 100); }, {100, 100, 500, 300},
         {WMSZ_RIGHT, WMSZ_RIGHT}},
    };
    for (const Case& c : cases) {
        Recorder r;
        HWND w = r.Create(kWindowed, 100, 100, 300, 200);
        MoveMouse(w, 150, 100);  // sizing leaves the cursor where it is
        Recorder::Pump();
        r.Clear();
        std::vector<std::pair<WPARAM, RECT>> proposed;
        r.handler = [&](HWND, UINT m, WPARAM wp, LPARAM l, LRESULT*) {
            // The input is queued from WM_ENTERSIZEMOVE, so it waits in the queue only once the
            // modal loop is running and reads it.
            if (m == WM_ENTERSIZEMOVE) c.input(w);
            if (m == WM_MOVING || m == WM_SIZING) proposed.push_back({wp, *reinterpret_cast<RECT*>(l)});
            return false;
        };
        // Alt+Space opens the system menu, and the chooser answers it with the case's command.
        // Resetting the chooser afterwards keeps later menus from being picked automatically.
        ChooseMenuItems([&](HMENU) { return c.command; });
        PressKey(w, VK_SPACE, kAlt);
        Recorder::Pump();
        ChooseMenuItems(nullptr);
        RECT now;
        GetWindowRect(w, &now);
        EXPECT_TRUE(EqualRect(&now, &c.want)) << c.name << ": " << now.left << "," << now.top << "," << now.right << ","
                                              << now.bottom;
        std::vector<WPARAM> edges;
        for (const auto& p : proposed) edges.push_back(p.first);
        EXPECT_EQ(edges, c.edges) << c.name;
        // However the loop ends, WM_EXITSIZEMOVE comes last, capture changes exactly once, and
        // nothing holds capture afterwards.
        EXPECT_EQ(r.Only(w, {WM_ENTERSIZEMOVE, WM_MOVING, WM_SIZING, WM_CAPTURECHANGED, WM_EXITSIZEMOVE}).back(),
                  static_cast<UINT>(WM_EXITSIZEMOVE)) << c.name;
        EXPECT_EQ(r.Of(WM_CAPTURECHANGED).size(), 1u) << c.name;
        EXPECT_EQ(GetCapture(), nullptr) << c.name;
        // The last rectangle proposed is the one kept, unless Esc put the original back.
        RECT original{100, 100, 400, 300};
        // The check is skipped where the wanted rectangle is the original one: after Esc, the last
        // proposal is not the one kept.
        if (!proposed.empty() && !EqualRect(&c.want, &original)) {
            EXPECT_TRUE(EqualRect(&proposed.back().second, &c.want)) << c.name;
        }
    }
}

// Down adds 8 to the bottom (300 to 308), and the handler moves the right edge to 350; the final
// {100, 100, 350, 308} shows the loop keeps the rectangle as the window edited it.
TEST(NonClient, KeyboardSizingTakesTheRectangleTheWindowProposes) {
    Recorder r;
    HWND w = r.Create(kWindowed, 100, 100, 300, 200);
    Recorder::Pump();
    r.handler = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
        if (m == WM_ENTERSIZEMOVE) PressKey(w, VK_DOWN), PressKey(w, VK_RETURN);
        if (m == WM_SIZING) reinterpret_cast<RECT*>(l)->right = 350;  // the window's own rule
        return false;
    };
    ChooseMenuItems([](HMENU) { return UINT{SC_SIZE}; });
    PressKey(w, VK_SPACE, kAlt);
    Recorder::Pump();
    ChooseMenuItems(nullptr);
    RECT now, want{100, 100, 350, 308};
    GetWindowRect(w, &now);
    EXPECT_TRUE(EqualRect(&now, &want));
}

// The bottom edge is dragged far above the top. The window still ends taller than a caption, so
// the loop clamps the height rather than letting it reach zero or go negative.
TEST(NonClient, SizingKeepsTheMinimumTrackingSize) {
    Recorder r;
    HWND w = r.Create(kWindowed, 100, 100, 300, 200);
    Recorder::Pump();
    MouseDown(w, 150, 198);
    MoveMouse(w, 150, -400);
    MouseUp(w, 150, -400);
    Recorder::Pump();
    RECT now;
    GetWindowRect(w, &now);
    EXPECT_GT(now.bottom - now.top, GetSystemMetrics(SM_CYCAPTION));
}

TEST(NonClient, MinimizeBoxMinimizes) {
    Recorder r;
    HWND w = r.Create(kWindowed, 100, 100, 300, 200);
    Recorder::Pump();
    r.Clear();
    // This is the same point the hit test reports as HTMINBUTTON; a click there must produce
    // exactly one SC_MINIMIZE and finish with a minimized WM_SIZE.
    Click(w, 300 - 4 - 2 - 16 - 2 - 8, 11);
    Recorder::Pump();
    EXPECT_TRUE(IsIconic(w));
    auto commands = r.Of(WM_SYSCOMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, SC_MINIMIZE);
    ASSERT_FALSE(r.Of(WM_SIZE).empty());
    EXPECT_EQ(r.Of(WM_SIZE).back().wParam, SIZE_MINIMIZED);
}

TEST(NonClient, CaptionAndFrameAsDrawn) {
    Recorder r;
    std::vector<unsigned char> shot;
    int sw = 0, sh = 0;
    // The callback is installed before the window is created and pumped, so that frame is
    // captured. It is cleared by the CaptureFrame(0, nullptr) call before the locals it references
    // go out of scope.
    CaptureFrame(1, [&](int w, int h, const std::vector<unsigned char>& rgba) {
        sw = w, sh = h;
        shot = rgba;
    });
    HWND w = CreateWindowExA(0, Recorder::kClass, "Oceliva Screensaver", kWindowed, 100, 100, 328, 264, nullptr, nullptr,
                             nullptr, nullptr);
    Recorder::Pump();
    CaptureFrame(0, nullptr);
    EXPECT_FALSE(shot.empty());
    int cw = 0, ch = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(ReadWindowPixels(w, &cw, &ch, &pixels));
    // Pixels are indexed by row times width plus column, widened to size_t before the multiply;
    // 5,5 lies inside the caption.
    EXPECT_EQ(pixels[static_cast<size_t>(5) * cw + 5], GetSysColor(COLOR_ACTIVECAPTION))
        << "caption start";
    EXPECT_EQ(pixels[static_cast<size_t>(100) * cw + 2], GetSysColor(COLOR_BTNFACE));  // the frame
    // Zero here is the Recorder class's BLACK_BRUSH background.
    EXPECT_EQ(pixels[static_cast<size_t>(100) * cw + 100], 0u);                         // client: black class brush
    // The captured frame is written as frame.png only when OCELIVA_TEST_TMP names a directory, and
    // the directory is made first.
    if (const char* dir = std::getenv("OCELIVA_TEST_TMP"); dir && !shot.empty()) {
        std::string cmd = std::string("mkdir -p ") + dir;
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        EXPECT_TRUE(platform::backend::WritePng(std::string(dir) + "/frame.png", sw, sh, shot));
    }
}

// A device shows its window's frame only with the frames it presents; a paused one presents only
// when asked to paint, and nothing else asks where the compositor keeps what a window showed: the
// test window's caption stayed drawn active under the settings sheet.
TEST(NonClient, AFrameRedrawnOverADevicesPictureAsksItToPaint) {
    Recorder r;
    HWND other = r.Create(kWindowed, 500, 100, 200, 150);
    HWND drawn = r.Create(kWindowed, 100, 100, 328, 264);
    SetActiveWindow(drawn);
    platform::user::WindowSurface ws{};
    ASSERT_TRUE(platform::user::GetWindowSurface(drawn, &ws));
    Recorder::Pump();
    // Presenting the window's surface once makes it a device's picture before activation moves
    // away.
    platform::backend::Present(ws.surface, 0);  // as its device does
    r.Clear();
    SetActiveWindow(other);
    Recorder::Pump();
    // Losing activation redraws the caption, and a WM_PAINT must follow that WM_NCACTIVATE, in
    // this order.
    EXPECT_EQ(r.Only(drawn, {WM_NCACTIVATE, WM_PAINT}), (std::vector<UINT>{WM_NCACTIVATE, WM_PAINT}));
    DestroyWindow(other);
    DestroyWindow(drawn);
}

// Icons registered under ids 977 and 978, which LoadIconA(nullptr, MAKEINTRESOURCEA(...)) finds
// below: one red 16x16 image, and the same image with a blue 32x32 one.
const platform::EmbeddedIcon kRedIcon(977, [] { return std::vector{SquareIconImage(16, 0xFFFF0000)}; });
const platform::EmbeddedIcon kTwoSizeIcon(978, [] {
    return std::vector{SquareIconImage(16, 0xFFFF0000), SquareIconImage(32, 0xFF0000FF)};
});

TEST(NonClient, ClassIconIsTheSystemMenuButton) {
    HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(977));
    ASSERT_NE(icon, nullptr);
    Recorder r;
    HWND w = CreateWithClassIcon("WithIcon", icon, kWindowed);
    Recorder::Pump();
    // The class icon also serves as the small icon, and point 12,12 lies in the system-menu
    // button, where the icon is drawn red.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(w, WM_GETICON, ICON_SMALL, 0)), icon);
    int cw = 0, ch = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(ReadWindowPixels(w, &cw, &ch, &pixels));
    EXPECT_EQ(pixels[static_cast<size_t>(12) * cw + 12], RGB(255, 0, 0));
    DestroyWindow(w);
}

TEST(NonClient, WindowManagerGetsTheLargestIconImage) {
    Recorder r;
    HWND w = CreateWithClassIcon("WithTwoIcons", LoadIconA(nullptr, MAKEINTRESOURCEA(978)), kWindowed);
    auto size = [](HWND window) {
        int width = -1, height = -1;
        EXPECT_TRUE(WindowManagerIconSize(window, &width, &height));
        return std::pair{width, height};
    };
    // The window manager gets the 32x32 image of the two. A big icon set by WM_SETICON replaces
    // it, and setting 0 leaves no icon rather than falling back to the class icon.
    EXPECT_EQ(size(w), (std::pair{32, 32}));
    SendMessageA(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconA(nullptr, MAKEINTRESOURCEA(977))));
    EXPECT_EQ(size(w), (std::pair{16, 16}));
    SendMessageA(w, WM_SETICON, ICON_BIG, 0);
    EXPECT_EQ(size(w), (std::pair{0, 0}));
    // Without a class icon there is none; a child has no window-manager window at all.
    HWND plain = r.Create(kWindowed, 0, 0, 200, 100);
    EXPECT_EQ(size(plain), (std::pair{0, 0}));
    HWND child = CreateWindowExA(0, "WithTwoIcons", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, plain, nullptr, nullptr, nullptr);
    int cw = 0, ch = 0;
    // The child's class does have an icon, yet the call fails because the child has no
    // window-manager window.
    EXPECT_FALSE(WindowManagerIconSize(child, &cw, &ch));
    DestroyWindow(w);
}

}  // namespace
