// The classic look: raised and sunken edges from the 3-D system colours.
#include "controls/controls.h"

namespace platform::controls {

void FillColour(HDC dc, RECT r, int sysColour) { FillRect(dc, &r, GetSysColorBrush(sysColour)); }

// Makes and deletes a one-pixel solid pen on each call; the old pen is selected back before the
// new one is deleted, since an object still selected into a DC must not be deleted. LineTo leaves
// out its end point, so (x1, y1) itself is not drawn.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

namespace {
// One-pixel ring: top and left in topLeft, bottom and right in bottomRight. The top row stops at
// right - 1 and the left column at bottom - 1, so the two far corners go to bottomRight; for
// {0,0,4,4} the pixels (3,0) and (0,3) are bottomRight's.
void Edge(HDC dc, RECT r, int topLeft, int bottomRight) {
    FillColour(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    FillColour(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    FillColour(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillColour(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}
}  // namespace

namespace {
void InvalidateTree(HWND w) {
    InvalidateRect(w, nullptr, TRUE);
    for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) InvalidateTree(c);
}
}  // namespace

// Siblings reached by GW_HWNDPREV lie above the control in z-order; each visible one whose screen
// rectangle overlaps it is invalidated, with all its descendants, erasing first.
void RepaintWindowsAbove(HWND control) {
    RECT area;
    GetWindowRect(control, &area);
    for (HWND c = GetWindow(control, GW_HWNDPREV); c; c = GetWindow(c, GW_HWNDPREV)) {
        RECT r, overlap;
        GetWindowRect(c, &r);
        if (IsWindowVisible(c) && IntersectRect(&overlap, &r, &area)) InvalidateTree(c);
    }
}

// Two rings, the outer one first, then one pixel in; pressed swaps the colours so the dark shadow
// sits top-left.
void DrawRaised(HDC dc, RECT r, bool pressed) {
    if (pressed) {
        Edge(dc, r, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT);
        InflateRect(&r, -1, -1);
        Edge(dc, r, COLOR_BTNSHADOW, COLOR_3DLIGHT);
        return;
    }
    Edge(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    InflateRect(&r, -1, -1);
    Edge(dc, r, COLOR_3DLIGHT, COLOR_BTNSHADOW);
}

void DrawSunken(HDC dc, RECT r) {
    Edge(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    InflateRect(&r, -1, -1);
    Edge(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
}

// A shadow frame one pixel up-left of a highlight frame gives the groove.
void DrawEtchedFrame(HDC dc, RECT r) {
    RECT outer{r.left, r.top, r.right - 1, r.bottom - 1};
    FrameRect(dc, &outer, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT inner{r.left + 1, r.top + 1, r.right, r.bottom};
    FrameRect(dc, &inner, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    FillColour(dc, RECT{r.left + 1, r.top + 1, r.right - 2, r.top + 2}, COLOR_BTNHIGHLIGHT);
}

// Dots every second pixel with SetPixel, so drawing it again leaves it in place rather than
// erasing it.
void DrawFocusRect(HDC dc, RECT r) {
    COLORREF c = GetSysColor(COLOR_WINDOWTEXT);
    for (int x = r.left; x < r.right; x += 2) {
        SetPixel(dc, x, r.top, c);
        SetPixel(dc, x, r.bottom - 1, c);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        SetPixel(dc, r.left, y, c);
        SetPixel(dc, r.right - 1, y, c);
    }
}

HFONT ControlFont(HWND control) { return reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)); }

// Returns the object it replaced, for the caller to select back; a control with no font set draws
// in DEFAULT_GUI_FONT.
HGDIOBJ SelectControlFont(HDC dc, HWND control) {
    HFONT font = ControlFont(control);
    return SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
}

int FontHeight(HWND control) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectControlFont(dc, control);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return static_cast<int>(tm.tmHeight);
}

// message is the WM_CTLCOLOR code to ask the parent with; a zero answer, or no parent, sets the
// button-face background and window-text colours on the DC and returns the system button-face
// brush.
HBRUSH ParentBrush(HWND control, HDC dc, UINT message) {
    HWND parent = GetParent(control);
    LRESULT brush = parent ? SendMessageA(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control))
                           : 0;
    if (!brush) {
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return GetSysColorBrush(COLOR_BTNFACE);
    }
    return reinterpret_cast<HBRUSH>(brush);
}

void NotifyParent(HWND control, WORD code) {
    if (HWND parent = GetParent(control))
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

}  // namespace platform::controls

namespace platform::controls {

void RegisterControlClass(const char* name, WNDPROC proc, UINT style) {
    WNDCLASSA wc{};
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = kControlExtra;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

}  // namespace platform::controls
