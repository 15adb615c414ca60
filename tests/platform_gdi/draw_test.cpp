// Filling, framing, clipping, pens and the screen DC's outline.
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "platform/windows.h"

namespace {

// A visible 64 by 64 popup whose procedure only calls DefWindowProcA; At reads the window's pixels
// back.
struct Canvas {
    HWND window = nullptr;
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
    Canvas() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "DrawCanvas";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "DrawCanvas", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    }
    ~Canvas() { DestroyWindow(window); }
    // Reads the whole window on each call and indexes it row by row, so x and y must lie inside
    // the width and height it returns.
    COLORREF At(int x, int y) const {
        int w = 0, h = 0;
        std::vector<uint32_t> p;
        platform::testing::ReadWindowPixels(window, &w, &h, &p);
        return p[static_cast<size_t>(y) * w + x];
    }
};

TEST(Draw, FillFrameAndExcludedClip) {
    Canvas c;
    HDC dc = GetDC(c.window);
    RECT all{0, 0, 64, 64}, inner{10, 10, 30, 30};
    // Clips out 10..29 on both axes, since right and bottom are exclusive, so the fill below
    // spares the inner square.
    ExcludeClipRect(dc, 10, 10, 30, 30);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    EXPECT_EQ(c.At(5, 5), RGB(255, 0, 0));
    // A pixel nothing has painted reads as 0, black.
    EXPECT_EQ(c.At(20, 20), 0u);  // spared
    // A fresh DC drops the excluded clip, so the frame and fills below can reach the inner square.
    ReleaseDC(c.window, dc);
    dc = GetDC(c.window);
    // FrameRect paints a one-pixel border inside inner: columns and rows 10 and 29, not 30.
    FrameRect(dc, &inner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(c.At(10, 10), RGB(255, 255, 255));
    EXPECT_EQ(c.At(29, 29), RGB(255, 255, 255));
    EXPECT_EQ(c.At(30, 30), RGB(255, 0, 0));  // right and bottom edges are outside
    EXPECT_EQ(c.At(20, 20), 0u);
    // A brush given as a system colour index plus one fills with that colour, here COLOR_WINDOW.
    FillRect(dc, &inner, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
    EXPECT_EQ(c.At(20, 20), GetSysColor(COLOR_WINDOW));
    // NULL_BRUSH paints nothing, so the pixel keeps its colour.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(c.At(20, 20), GetSysColor(COLOR_WINDOW));
    DeleteObject(red);
    ReleaseDC(c.window, dc);
}

TEST(Draw, PenRectangleAndNotXorTwiceRestores) {
    Canvas c;
    HDC dc = GetDC(c.window);
    HPEN grey = CreatePen(PS_SOLID, 3, RGB(128, 128, 128));
    HGDIOBJ oldPen = SelectObject(dc, grey);
    // NULL_BRUSH leaves the interior unpainted, so Rectangle draws only the outline.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // A fresh DC starts with the stock black pen.
    EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
    SetROP2(dc, R2_NOTXORPEN);
    Rectangle(dc, 10, 10, 50, 50);
    // NOTXORPEN writes ~(pen ^ dest); over black that is ~0x808080, cut to 24 bits 0x7F7F7F.
    EXPECT_EQ(c.At(10, 10), ~RGB(128, 128, 128) & 0xFFFFFF);  // over black
    EXPECT_EQ(c.At(30, 30), 0u);                              // interior left alone
    Rectangle(dc, 10, 10, 50, 50);
    // A second pass gives ~(0x808080 ^ 0x7F7F7F) = ~0xFFFFFF = 0, so drawing twice restores black.
    EXPECT_EQ(c.At(10, 10), 0u);
    EXPECT_EQ(SelectObject(dc, oldPen), grey);
    SelectObject(dc, oldBrush);
    DeleteObject(grey);
    ReleaseDC(c.window, dc);
}

TEST(Draw, ScreenOutlineIsDrawnAndErased) {
    // Drawing on the display DC is recorded as an outline of strips, read back through
    // ScreenOutline.
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(screen, nullptr);
    // Only "DISPLAY" yields a DC.
    EXPECT_EQ(CreateDCA("PRINTER", nullptr, nullptr, nullptr), nullptr);
    SetBkMode(screen, OPAQUE);
    SetROP2(screen, R2_NOTXORPEN);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(128, 128, 128));
    HGDIOBJ oldPen = SelectObject(screen, pen);
    HGDIOBJ oldBrush = SelectObject(screen, GetStockObject(NULL_BRUSH));
    Rectangle(screen, 100, 100, 420, 340);
    auto strips = platform::testing::ScreenOutline();
    ASSERT_EQ(strips.size(), 4u);
    RECT bounds{};
    // The union of the four strips starts from an empty rectangle.
    for (const RECT& s : strips) UnionRect(&bounds, &bounds, &s);
    // The 3-pixel pen widens the outline by one pixel each way: 100..420 becomes 99..421.
    EXPECT_EQ(bounds.left, 99);
    EXPECT_EQ(bounds.top, 99);
    EXPECT_EQ(bounds.right, 421);
    EXPECT_EQ(bounds.bottom, 341);
    // Moving it: the old one drawn again goes, the new one comes.
    Rectangle(screen, 100, 100, 420, 340);
    // With NOTXORPEN the same rectangle drawn again erases it, which is how it is moved.
    EXPECT_TRUE(platform::testing::ScreenOutline().empty());
    Rectangle(screen, 110, 100, 430, 340);
    EXPECT_EQ(platform::testing::ScreenOutline().size(), 4u);
    Rectangle(screen, 110, 100, 430, 340);
    EXPECT_TRUE(platform::testing::ScreenOutline().empty());
    // Every window repainting paints over it; the same rectangle afterwards is a new outline.
    Rectangle(screen, 110, 100, 430, 340);
    // A repaint of every window clears the outline without another draw.
    InvalidateRect(nullptr, nullptr, FALSE);
    EXPECT_TRUE(platform::testing::ScreenOutline().empty());
    Rectangle(screen, 110, 100, 430, 340);
    EXPECT_EQ(platform::testing::ScreenOutline().size(), 4u);
    // Clears the outline so nothing carries into later tests.
    InvalidateRect(nullptr, nullptr, FALSE);
    SelectObject(screen, oldPen);
    SelectObject(screen, oldBrush);
    DeleteObject(pen);
    DeleteDC(screen);
}

// A refused display DC is a null handle with the reason; the DC comes again once the hook is off.
TEST(Draw, ScreenDCCanBeRefused) {
    // The hook makes display DC creation fail until it is turned off.
    platform::testing::FailCreateDC(true);
    // Cleared first, so the check below proves the failing call set the error.
    SetLastError(0);
    HDC refused = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));

    platform::testing::FailCreateDC(false);
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_NE(screen, nullptr);
    EXPECT_TRUE(DeleteDC(screen));
}

}  // namespace
