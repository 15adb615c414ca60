// Real X11 windows (run under Xvfb): the frame as shown, and the preview inside a foreign window.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "backend/backend.h"
#include "platform/testing.h"
#include "recorder.h"

namespace {

constexpr DWORD kWindowed = 0x90ce0000;

TEST(X11, CaptionedWindowAsShown) {
    Recorder r;
    std::vector<unsigned char> shot;
    int w = 0, h = 0;
    platform::testing::CaptureFrame(1, [&](int width, int height, const std::vector<unsigned char>& rgba) {
        w = width, h = height, shot = rgba;
    });
    RECT rect{100, 100, 420, 340};
    AdjustWindowRect(&rect, kWindowed, FALSE);
    HWND window = CreateWindowExA(0, Recorder::kClass, "Oceliva Screensaver", kWindowed, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(r.Only(window, {WM_CREATE, WM_SIZE, WM_SHOWWINDOW}), (std::vector<UINT>{WM_CREATE, WM_SIZE, WM_SHOWWINDOW}));
    Recorder::Pump();
    platform::testing::CaptureFrame(0, nullptr);
    ASSERT_EQ(w, 328);
    ASSERT_EQ(h, 267);
    auto at = [&](int x, int y) {
        const unsigned char* p = &shot[(static_cast<size_t>(y) * w + x) * 4];
        return RGB(p[0], p[1], p[2]);
    };
    EXPECT_EQ(at(5, 5), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(at(2, 150), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(at(150, 150), 0u);
    if (const char* dir = std::getenv("OCELIVA_TEST_TMP")) {
        std::system((std::string("mkdir -p ") + dir).c_str());
        platform::backend::WritePng(std::string(dir) + "/x11_window.png", w, h, shot);
    }
}

TEST(X11, PreviewChildLivesAndDiesWithItsForeignWindow) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    ::Window foreign = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 152, 112, 0, 0, 0);
    XMapWindow(x, foreign);
    XSync(x, False);
    HWND parent = reinterpret_cast<HWND>(static_cast<uintptr_t>(foreign));
    Recorder r;
    EXPECT_EQ(r.Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, reinterpret_cast<HWND>(uintptr_t{0x7fffff0})), nullptr);
    ASSERT_TRUE(IsWindow(parent));
    RECT pc;
    ASSERT_TRUE(GetClientRect(parent, &pc));
    EXPECT_EQ(pc.right, 152);
    EXPECT_EQ(pc.bottom, 112);
    HWND child = r.Create(WS_CHILD | WS_VISIBLE, 0, 0, pc.right, pc.bottom, parent);
    ASSERT_NE(child, nullptr);
    RECT c;
    GetClientRect(child, &c);
    EXPECT_EQ(c.right, 152);
    Recorder::Pump();
    XDestroyWindow(x, foreign);
    XSync(x, False);
    MSG m;
    for (int i = 0; i < 1000 && IsWindow(child); ++i) {  // up to 5 s on a loaded machine
        Sleep(5);
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(r.Only(child, {WM_DESTROY}).size(), 1u);
    XCloseDisplay(x);
}

}  // namespace
