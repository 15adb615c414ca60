// DrawTextA with the default font: word breaks, centring, DT_CALCRECT, as it lands in pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "backend/backend.h"
#include "platform/testing.h"
#include "platform/windows.h"

namespace {

constexpr char kText2100[] = "There was an unspecified problem with this screen saver.";
constexpr RECT kBox{50, 75, 350, 225};  // 300 by 150

// Paints a 300 by 150 box in the window colour with a black frame, and measures the wrapped text
// with DT_CALCRECT to centre it vertically.
LRESULT CALLBACK ErrorBoxProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m != WM_PAINT) return DefWindowProcA(w, m, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT box = kBox;
    FillRect(dc, &box, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT calc = box;
    int height = DrawTextA(dc, kText2100, -1, &calc, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    // 150 is the box height: if the text measures 32, the offset is 59 and the text spans
    // 134..166.
    RECT text{box.left, box.top + (150 - height) / 2, box.right, box.top + (150 - height) / 2 + height};
    DrawTextA(dc, kText2100, -1, &text, DT_WORDBREAK | DT_CENTER);
    // The box is clipped out before the black fill, so the fill covers only the area around it.
    ExcludeClipRect(dc, box.left, box.top, box.right, box.bottom);
    RECT all;
    GetClientRect(w, &all);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(w, &ps);
    return 0;
}

// RGB puts red in the low byte, so At(x, y) & 0xFF is the red channel.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    uint32_t At(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return RGB(p[0], p[1], p[2]);
    }
};

TEST(TextLayout, CalcRectMeasuresWithoutDrawing) {
    // GetDC(nullptr) gives a screen DC; DT_CALCRECT only measures, so nothing is drawn.
    HDC dc = GetDC(nullptr);
    RECT r{0, 0, 300, 0};
    int one = DrawTextA(dc, "word", -1, &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GT(one, 8);
    EXPECT_EQ(r.bottom, one);
    // one is the height of a single line; the other cases are measured in it.
    EXPECT_LT(r.right, 300);  // the rectangle shrinks to the text
    r = RECT{0, 0, 300, 0};
    int wrapped = DrawTextA(dc, kText2100, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    EXPECT_EQ(wrapped, 2 * one) << "two lines in 300 pixels";
    EXPECT_LE(r.right, 300);
    r = RECT{0, 0, 300, 0};
    EXPECT_EQ(DrawTextA(dc, kText2100, -1, &r, DT_CALCRECT | DT_SINGLELINE), one);
    EXPECT_GT(r.right, 300);  // one line does not fit
    r = RECT{0, 0, 300, 0};
    // Both "\n" and "\r\n" break a line, so this is three lines.
    EXPECT_EQ(DrawTextA(dc, "a\nb\r\nc", -1, &r, DT_CALCRECT), 3 * one);
    r = RECT{0, 0, 300, 0};
    EXPECT_EQ(DrawTextA(dc, "", -1, &r, DT_CALCRECT), one);  // an empty text is one empty line
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    ReleaseDC(nullptr, dc);
}

TEST(TextLayout, ErrorBoxTextIsWrappedAndCentredInItsBox) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ErrorBoxProc;
    wc.lpszClassName = "ErrorBox";
    RegisterClassA(&wc);
    Shot shot;
    // Each presented frame replaces shot with its size and pixels.
    platform::testing::CaptureFrame(1, [&](int w, int h, const std::vector<unsigned char>& rgba) {
        shot.width = w, shot.height = h, shot.rgba = rgba;
    });
    HWND w = CreateWindowExA(0, "ErrorBox", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    // Capturing stops before shot is read, so later frames cannot change it.
    platform::testing::CaptureFrame(0, nullptr);
    ASSERT_EQ(shot.width, 400);
    // What the window shows: black around the box, the window colour inside, a black frame.
    EXPECT_EQ(shot.At(10, 10), 0u);
    EXPECT_EQ(shot.At(kBox.left + 2, kBox.top + 2), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(shot.At(kBox.left, kBox.top + 50), 0u);
    // Text rows: two lines, each centred in the box.
    std::vector<int> rows;
    int inkLeft = 1000, inkRight = -1;
    // Rows and columns start one pixel inside the box to skip its black frame.
    for (int y = kBox.top + 1; y < kBox.bottom - 1; ++y) {
        int left = -1, right = -1;
        for (int x = kBox.left + 1; x < kBox.right - 1; ++x)
            if ((shot.At(x, y) & 0xFF) < 128) {
                if (left < 0) left = x;
                right = x;
            }
        if (left < 0) continue;
        rows.push_back(y);
        inkLeft = std::min(inkLeft, left);
        inkRight = std::max(inkRight, right);
    }
    ASSERT_FALSE(rows.empty());
    int lines = 1;
    // A gap of more than one row between inked rows starts a new line: rows 134..145 then 150..161
    // count as 2.
    for (size_t i = 1; i < rows.size(); ++i) lines += rows[i] - rows[i - 1] > 1;
    EXPECT_EQ(lines, 2);
    int centre = (kBox.left + kBox.right) / 2;
    // Centring is checked by the ink's horizontal midpoint, within 3 pixels.
    EXPECT_NEAR((inkLeft + inkRight) / 2.0, centre, 3.0);
    EXPECT_NEAR((rows.front() + rows.back()) / 2.0, (kBox.top + kBox.bottom) / 2.0, 4.0);
    // When OCELIVA_TEST_TMP is set, the capture is also saved as a PNG for a look by eye.
    if (const char* dir = std::getenv("OCELIVA_TEST_TMP")) {
        std::system((std::string("mkdir -p ") + dir).c_str());
        platform::backend::WritePng(std::string(dir) + "/error_box.png", shot.width, shot.height, shot.rgba);
    }
    DestroyWindow(w);
}

}  // namespace
