// GDI and a GL swap chain in one window: what was painted last shows, the frame over both.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "platform/testing.h"
#include "platform/windows.h"
#include "user/window_surface.h"

namespace {

// The last captured frame as RGBA; At gives CLR_INVALID when nothing was captured, so a missed
// capture fails the comparisons.
struct Frames {
    std::vector<unsigned char> rgba;
    int width = 0;
    COLORREF At(int x, int y) const {
        if (rgba.empty()) return CLR_INVALID;
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return RGB(p[0], p[1], p[2]);
    }
};

LRESULT CALLBACK Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// Renders a solid colour into the window's client area as a device would, and presents.
void DeviceFrame(HWND w, float red, float green, float blue) {
    // The GL surface's origin is bottom-left, so the scissor's y is the surface height minus
    // client.bottom: a surface 150 high with client bottom 146 gives y 4.
    platform::user::WindowSurface ws{};
    ASSERT_TRUE(platform::user::GetWindowSurface(w, &ws));
    static const char device = 0;
    platform::backend::MakeCurrent(ws.surface, &device);
    int sw = 0, sh = 0;
    platform::backend::GetSurfaceSize(ws.surface, &sw, &sh);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(ws.client.left, sh - ws.client.bottom, ws.client.right - ws.client.left, ws.client.bottom - ws.client.top);
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    platform::backend::Present(ws.surface, 0);
}

TEST(Mixed, LastPainterShowsAndTheFrameStays) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "Mixed";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "Mixed", "Mixed", 0x90ce0000, 0, 0, 200, 150, nullptr, nullptr, nullptr, nullptr);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Frames f;
    // width is fixed at 200, the window width passed to CreateWindowExA.
    auto capture = [&](int, int, const std::vector<unsigned char>& rgba) { f.rgba = rgba; f.width = 200; };

    // Armed again before each step so f holds the frame that step produced.
    platform::testing::CaptureFrame(1, capture);
    DeviceFrame(w, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(f.At(100, 80), RGB(0, 255, 0));
    // x = 2 lies in the window frame, which is laid over the device's output in COLOR_BTNFACE.
    EXPECT_EQ(f.At(2, 80), GetSysColor(COLOR_BTNFACE)) << "the frame is laid over the device's frame";
    EXPECT_EQ(f.At(5, 5), GetSysColor(COLOR_ACTIVECAPTION));

    platform::testing::CaptureFrame(1, capture);
    HDC dc = GetDC(w);
    RECT all{0, 0, 192, 123};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &all, blue);
    ReleaseDC(w, dc);
    DeleteObject(blue);
    // GDI painting after the device frame shows in the next captured frame.
    EXPECT_EQ(f.At(100, 80), RGB(0, 0, 255));

    platform::testing::CaptureFrame(1, capture);
    DeviceFrame(w, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(f.At(100, 80), RGB(255, 0, 0));
    EXPECT_EQ(f.At(2, 80), GetSysColor(COLOR_BTNFACE));
    // Clears the callback before f, which it writes into, goes out of scope.
    platform::testing::CaptureFrame(0, nullptr);
    DestroyWindow(w);
}

}  // namespace
