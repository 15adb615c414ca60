// "msctls_trackbar32": a horizontal slider with tick marks, driven by the mouse and the keys.
#include <algorithm>
#include <utility>

#include "controls/controls.h"

namespace platform::controls {

namespace {

// Every setter, MoveBy and ValueAt keep `position` inside [minimum, maximum]. `lineSize` is the
// step for arrow keys; `pageSize` is the step for Page keys and clicks beside the thumb.
struct TrackbarState {
    int minimum = 0, maximum = 100, position = 0;
    int ticFrequency = 1, lineSize = 1, pageSize = 20;
    bool dragging = false, focused = false;
};

constexpr int kThumbWidth = 11, kThumbHeight = 19, kMargin = 8;

RECT Channel(HWND t) {
    RECT c;
    GetClientRect(t, &c);
    // A 4-pixel strip, inset 8 pixels from the left, top and right edges.
    return RECT{c.left + kMargin, c.top + kMargin, c.right - kMargin, c.top + kMargin + 4};
}

int XOf(HWND t, const TrackbarState& s, int value) {
    RECT ch = Channel(t);
    int span = std::max(1, s.maximum - s.minimum);
    int usable = (ch.right - ch.left) - kThumbWidth;
    // Maps a value to the thumb's centre, rounded to the nearest pixel. `span` is at least 1, so
    // an empty range does not divide by zero. With a 200-pixel client (usable 173) and range
    // 0..100, value 50 gives 13 + (8650 + 50) / 100 = 100.
    return ch.left + kThumbWidth / 2 + static_cast<int>((static_cast<long long>(value - s.minimum) * usable + span / 2) / span);
}

int ValueAt(HWND t, const TrackbarState& s, int x) {
    RECT ch = Channel(t);
    int usable = std::max(1, static_cast<int>(ch.right - ch.left) - kThumbWidth);
    int offset = x - (ch.left + kThumbWidth / 2);
    long long span = s.maximum - s.minimum;
    // The inverse of XOf, rounding half away from zero, then clamped to the range. For x = 100 the
    // offset is 87, and (8700 + 86) / 173 = 50.
    int value = s.minimum + static_cast<int>((offset * span + (offset >= 0 ? usable / 2 : -usable / 2)) / usable);
    return std::clamp(value, s.minimum, s.maximum);
}

RECT Thumb(HWND t, const TrackbarState& s) {
    int x = XOf(t, s, s.position);
    RECT ch = Channel(t);
    // The thumb is 11 pixels wide and 19 tall, starting 6 pixels above the channel. At x = 100
    // with the channel top at 8, it is {95,2,106,21}.
    return RECT{x - kThumbWidth / 2, ch.top - 6, x - kThumbWidth / 2 + kThumbWidth, ch.top - 6 + kThumbHeight};
}

void Scroll(HWND t, WORD code) {
    TrackbarState* s = StateOf<TrackbarState>(t);
    // Only the thumb codes carry the position; every other code sends 0. The position is cut to 16
    // bits.
    WORD pos = code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? static_cast<WORD>(s->position) : 0;
    // Sent as WM_VSCROLL under TBS_VERT and as WM_HSCROLL otherwise, with the trackbar's handle as
    // lParam.
    if (HWND parent = GetParent(t))
        SendMessageA(parent, (GetWindowLongA(t, GWL_STYLE) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
                     reinterpret_cast<LPARAM>(t));
}

// The user moves the thumb; the parent hears the code only when the position changes.
void MoveBy(HWND t, int delta, WORD code) {
    TrackbarState* s = StateOf<TrackbarState>(t);
    int target = std::clamp(s->position + delta, s->minimum, s->maximum);
    // A move clamped to no change neither repaints nor notifies.
    if (target == s->position) return;
    s->position = target;
    InvalidateRect(t, nullptr, TRUE);
    Scroll(t, code);
}

void Paint(HWND t) {
    TrackbarState* s = StateOf<TrackbarState>(t);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(t, &ps);
    RECT c;
    GetClientRect(t, &c);
    FillRect(dc, &c, ParentBrush(t, dc, WM_CTLCOLORSTATIC));
    RECT ch = Channel(t);
    FillColour(dc, ch, COLOR_WINDOW);
    DrawSunken(dc, ch);
    RECT thumb = Thumb(t, *s);
    if ((GetWindowLongA(t, GWL_STYLE) & TBS_AUTOTICKS) && s->ticFrequency > 0) {
        COLORREF tick = GetSysColor(COLOR_BTNTEXT);
        // Ticks sit 2 pixels below the thumb, but never lower than 4 pixels above the bottom edge.
        int y = std::min(static_cast<int>(thumb.bottom) + 2, static_cast<int>(c.bottom) - 4);
        // A 3-pixel tick marks each step from minimum, and the maximum always gets a 4-pixel tick
        // even when no step lands on it.
        for (int v = s->minimum; v <= s->maximum; v += s->ticFrequency) Line(dc, XOf(t, *s, v), y, XOf(t, *s, v), y + 3, tick);
        Line(dc, XOf(t, *s, s->maximum), y, XOf(t, *s, s->maximum), y + 4, tick);
    }
    // The classic thumb: a raised block pointing down at the ticks.
    RECT block{thumb.left, thumb.top, thumb.right, thumb.bottom - 5};
    FillColour(dc, RECT{thumb.left, thumb.top, thumb.right, thumb.bottom}, COLOR_BTNFACE);
    DrawRaised(dc, block, s->dragging);
    int mid = (thumb.left + thumb.right) / 2;
    RECT tip{thumb.left, block.bottom - 1, thumb.right, thumb.bottom};
    // Clears the tip area to the parent's background. Each row of the pointer below is then 2
    // pixels narrower than the one above, down to the single pixel at `mid`.
    FillRect(dc, &tip, ParentBrush(t, dc, WM_CTLCOLORSTATIC));
    for (int i = 0; i < 5; ++i) {
        Line(dc, thumb.left + i + 1, block.bottom - 1 + i, thumb.right - i - 1, block.bottom - 1 + i, GetSysColor(COLOR_BTNFACE));
        SetPixel(dc, thumb.left + i, block.bottom - 1 + i, GetSysColor(COLOR_BTNHIGHLIGHT));
        SetPixel(dc, thumb.right - 1 - i, block.bottom - 1 + i, GetSysColor(COLOR_3DDKSHADOW));
    }
    SetPixel(dc, mid, thumb.bottom - 1, GetSysColor(COLOR_3DDKSHADOW));
    if (s->focused) DrawFocusRect(dc, c);
    EndPaint(t, &ps);
}

LRESULT CALLBACK TrackbarProc(HWND t, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (CommonMessage<TrackbarState>(t, message, wParam, lParam, &result)) return result;
    TrackbarState* s = StateOf<TrackbarState>(t);
    // Clamps the position into the current range after any range or position change. It repaints
    // only when wParam is nonzero.
    auto changed = [&](WPARAM redraw) {
        s->position = std::clamp(s->position, s->minimum, s->maximum);
        if (redraw) InvalidateRect(t, nullptr, TRUE);
    };
    switch (message) {
    case WM_PAINT: Paint(t); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TBM_GETPOS: return s->position;
    case TBM_GETRANGEMIN: return s->minimum;
    case TBM_GETRANGEMAX: return s->maximum;
    case TBM_SETRANGE:
        // The two halves are read as signed 16-bit values: MAKELPARAM(-10, 10) gives -10..10. A
        // maximum below the minimum is raised to the minimum.
        s->minimum = static_cast<short>(LOWORD(lParam));
        s->maximum = std::max(s->minimum, static_cast<int>(static_cast<short>(HIWORD(lParam))));
        // The page size resets to a fifth of the range, at least 1; for example, 0..100 gives 20.
        s->pageSize = std::max(1, (s->maximum - s->minimum) / 5);
        changed(wParam);
        return 0;
    case TBM_SETRANGEMIN:
        s->minimum = std::min(static_cast<int>(lParam), s->maximum);
        changed(wParam);
        return 0;
    case TBM_SETRANGEMAX:
        s->maximum = std::max(static_cast<int>(lParam), s->minimum);
        changed(wParam);
        return 0;
    case TBM_SETPOS:
        // Whatever the program asks, the position stays inside the range.
        s->position = static_cast<int>(lParam);
        changed(wParam);
        return 0;
    case TBM_SETTICFREQ:
        s->ticFrequency = std::max(1, static_cast<int>(wParam));
        InvalidateRect(t, nullptr, TRUE);
        return 0;
    case TBM_GETNUMTICS:
        if (!(GetWindowLongA(t, GWL_STYLE) & TBS_AUTOTICKS) || (GetWindowLongA(t, GWL_STYLE) & TBS_NOTICKS)) return 0;
        // Counts the ticks Paint draws, including both ends. Range 0..100 with frequency 30 gives
        // (100 + 29) / 30 + 1 = 5: 0, 30, 60, 90 and 100.
        return (s->maximum - s->minimum + s->ticFrequency - 1) / s->ticFrequency + 1;
    // Returns the old value. The new one is stored as given, without any bound.
    case TBM_SETPAGESIZE: return std::exchange(s->pageSize, static_cast<int>(lParam));
    case TBM_GETPAGESIZE: return s->pageSize;
    case TBM_SETLINESIZE: return std::exchange(s->lineSize, static_cast<int>(lParam));
    case TBM_GETLINESIZE: return s->lineSize;
    case WM_LBUTTONDOWN: {
        SetFocus(t);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT thumb = Thumb(t, *s);
        // A press on the thumb starts a drag with mouse capture. A press elsewhere moves one page
        // toward the press and ends the action at once.
        if (PtInRect(&thumb, p)) {
            s->dragging = true;
            SetCapture(t);
            InvalidateRect(t, nullptr, TRUE);
        } else {
            bool before = p.x < thumb.left;
            MoveBy(t, before ? -s->pageSize : s->pageSize, before ? TB_PAGEUP : TB_PAGEDOWN);
            // TB_ENDTRACK is sent even when MoveBy moved nothing.
            Scroll(t, TB_ENDTRACK);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->dragging) {
            // Capture keeps moves arriving outside the window, and ValueAt clamps them to the
            // range.
            int value = ValueAt(t, *s, GET_X_LPARAM(lParam));
            if (value != s->position) {
                s->position = value;
                InvalidateRect(t, nullptr, TRUE);
                Scroll(t, TB_THUMBTRACK);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->dragging) {
            s->dragging = false;
            ReleaseCapture();
            InvalidateRect(t, nullptr, TRUE);
            // The final position goes out before TB_ENDTRACK.
            Scroll(t, TB_THUMBPOSITION);
            Scroll(t, TB_ENDTRACK);
        }
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_LEFT: case VK_UP: MoveBy(t, -s->lineSize, TB_LINEUP); break;
        case VK_RIGHT: case VK_DOWN: MoveBy(t, s->lineSize, TB_LINEDOWN); break;
        case VK_PRIOR: MoveBy(t, -s->pageSize, TB_PAGEUP); break;
        case VK_NEXT: MoveBy(t, s->pageSize, TB_PAGEDOWN); break;
        // Home and End move by the distance to the range's end, which MoveBy turns into the exact
        // bound.
        case VK_HOME: MoveBy(t, s->minimum - s->position, TB_TOP); break;
        case VK_END: MoveBy(t, s->maximum - s->position, TB_BOTTOM); break;
        default: break;
        }
        return 0;
    case WM_KEYUP:
        // TB_ENDTRACK follows the release of any navigation key, even when its press moved
        // nothing.
        if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR ||
            wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
            Scroll(t, TB_ENDTRACK);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = message == WM_SETFOCUS;
        InvalidateRect(t, nullptr, TRUE);
        return 0;
    case WM_ENABLE: InvalidateRect(t, nullptr, TRUE); return 0;
    default: return DefWindowProcA(t, message, wParam, lParam);
    }
}

}  // namespace

void RegisterTrackbar() { RegisterControlClass(TRACKBAR_CLASSA, TrackbarProc, CS_DBLCLKS); }

}  // namespace platform::controls
