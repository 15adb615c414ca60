// Showing, positions and rectangles, window data, the tree, system metrics.
#include <algorithm>
#include <cstring>

#include "user/foreign.h"
#include "user/nonclient.h"
#include "user/queue.h"
#include "user/window_surface.h"

using namespace platform;
using namespace platform::user;

namespace {

// Returns the rectangle of the display flagged primary. If none is flagged, it returns the first
// display's rectangle, and with no displays at all a 1024 by 768 rectangle at the origin. The
// screen metrics and SPI_GETWORKAREA both read it, so the work area is the whole primary display.
RECT PrimaryRect() {
    for (const auto& d : backend::Displays())
        if (d.primary) return d.rect;
    return backend::Displays().empty() ? RECT{0, 0, 1024, 768} : backend::Displays().front().rect;
}

// Written only by SPI_SETSCREENSAVERRUNNING, and read by SPI_GETSCREENSAVERRUNNING and
// ScreenSaverRunningFlag.
bool g_screenSaverRunning = false;

}  // namespace

namespace platform::user {
bool ScreenSaverRunningFlag() { return g_screenSaverRunning; }
}

// A non-null handle that is not one of ours is taken as a foreign window id and counts if the
// foreign layer still knows it.
BOOL IsWindow(HWND handle) {
    return FromHandle(handle) || (handle && ForeignWindowExists(reinterpret_cast<uintptr_t>(handle)));
}

// Walks the parent chain, so a window counts as visible only when it and every ancestor have the
// visible flag set; owners are not consulted. An unknown handle skips the loop and fails the final
// lookup.
BOOL IsWindowVisible(HWND handle) {
    for (Window* w = FromHandle(handle); w; w = w->parent)
        if (!w->visible) return FALSE;
    return FromHandle(handle) ? TRUE : FALSE;
}

// Reads the window's own flag, not its top-level's, so a child of a minimized window reports
// FALSE.
BOOL IsIconic(HWND handle) {
    Window* w = FromHandle(handle);
    return w && w->minimized;
}

// Follows parent links only, so any ancestor matches, not just the direct parent; owners do not
// count, and a window is never its own child.
BOOL IsChild(HWND parent, HWND child) {
    for (Window* w = FromHandle(child); w && w->parent; w = w->parent)
        if (Handle(w->parent) == parent) return TRUE;
    return FALSE;
}

// Returns the visibility from before the call. After every Send the handle is looked up again,
// because the window procedure may destroy the window while handling the message.
BOOL ShowWindow(HWND handle, int command) {
    Window* w = FromHandle(handle);
    if (!w) return FALSE;
    BOOL wasVisible = w->visible;
    if (command == SW_HIDE) {
        if (!w->visible) return FALSE;
        Send(w, WM_SHOWWINDOW, FALSE, 0);
        if (FromHandle(handle)) SetPosition(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
        return wasVisible;
    }
    // SW_SHOWMAXIMIZED is treated as a plain restore. SW_SHOW is in neither set, so it shows a
    // minimized window without restoring it.
    bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
    bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED || command == SW_SHOWDEFAULT;
    // Only top-level windows are activated, and never when minimizing; for example,
    // SW_SHOWMINNOACTIVE gives minimize true and activate false.
    bool activate = !w->parent && !minimize && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
    if (!w->visible) {
        Send(w, WM_SHOWWINDOW, TRUE, 0);
        if (!FromHandle(handle)) return wasVisible;
        // The window is shown without activation unless it is to be activated and is not already
        // minimized; activation then follows in its own step below.
        SetPosition(w, nullptr, 0, 0, 0, 0,
                    SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | (activate && !w->minimized ? 0 : SWP_NOACTIVATE));
        if (!FromHandle(handle)) return wasVisible;
    }
    // Minimized once the manager or compositor has taken it off the screen, as the backend tells: one
    // left there is not frozen on the screen with nobody to restore it.
    if (minimize && (!w->surface || backend::MinimizeSurface(w->surface))) SetMinimized(w, true);
    // Restoring comes before activation, so a window that was minimized is restored first and can
    // then pass the minimized test on the next line.
    if (restore && FromHandle(handle)) SetMinimized(w, false);
    if (activate && FromHandle(handle) && !w->minimized) ActivateWindow(w);
    return wasVisible;
}

// The flags are passed through unchanged, and an unknown handle gives FALSE.
BOOL SetWindowPos(HWND handle, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Window* w = FromHandle(handle);
    return w ? SetPosition(w, after, x, y, cx, cy, flags) : FALSE;
}

namespace platform::user {

namespace {

// Adds SWP_NOMOVE or SWP_NOSIZE for whatever already matches, so SetPosition sees only the real
// change. For example, going from {0,0,640,480} to {10,10,650,490} keeps the size, which adds
// SWP_NOSIZE and leaves just a move.
void MoveTo(Window* w, const RECT& r, UINT flags) {
    if (r.left == w->rect.left && r.top == w->rect.top) flags |= SWP_NOMOVE;
    if (r.right - r.left == w->rect.right - w->rect.left && r.bottom - r.top == w->rect.bottom - w->rect.top)
        flags |= SWP_NOSIZE;
    SetPosition(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// A move or size from outside (a window manager, another client) is put to the window procedure
// as any other, and the surface is given its answer. Where X holds the surface elsewhere all the
// same, the rectangles follow X without asking about a rectangle once turned back: a manager that
// insists is not fought.
void FollowSurface(Window* w) {
    // A full-screen device's window covers its display whatever the desktop does, as on Windows
    // (a manager late to make it full screen has it elsewhere for a while); one no manager holds
    // on X11 the backend puts back where it was put.
    if (!w->surface || w->foreignParent || w->minimized || w->fullScreenDisplay >= 0 ||
        backend::SurfaceUnmanaged(w->surface))
        return;
    // Its frame drawn anew, or none, where the compositor turned the decoration the other way.
    if (backend::TakeDecorationChange(w->surface)) {
        // Sends the frame change alone, with no move, size or z-order change, so the non-client
        // area is worked out again for the new decoration.
        SetPosition(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The procedure may destroy the window or its surface while repositioning, so stop if
        // either is gone.
        if (!FromHandle(Handle(w)) || !w->surface) return;
    }
    if (FollowCompositorSize(w)) return;
    // The rectangle the backend reports for the surface is compared with the window's own; when
    // they agree there is nothing to follow.
    RECT held = backend::GetSurfaceRect(w->surface);
    if (EqualRect(&held, &w->rect)) return;
    // refused holds the last rectangle the procedure turned back. When the backend reports it
    // again, the procedure is not asked a second time and the code goes straight to the forced
    // move.
    if (!EqualRect(&held, &w->refused)) {
        const RECT proposed = held;
        // Flags of 0 let the move be put to the window procedure like any other, which may change
        // or refuse it.
        MoveTo(w, proposed, 0);
        if (!FromHandle(Handle(w)) || !w->surface) return;
        held = backend::GetSurfaceRect(w->surface);
        // Say the backend holds 800x600 and the procedure clamps to 640x480. If the surface then
        // reports 640x480, refused is cleared and the code stops. Otherwise refused becomes
        // 800x600, and the re-read rectangle is forced next.
        w->refused = EqualRect(&held, &w->rect) ? RECT{} : proposed;
        if (EqualRect(&held, &w->rect)) return;
    }
    // SWP_NOSENDCHANGING moves the window to the backend's rectangle without letting the procedure
    // change it.
    MoveTo(w, held, SWP_NOSENDCHANGING);
}

}  // namespace platform::user

// The repaint argument is ignored; z-order and activation are left untouched.
BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(handle, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND handle, LPRECT rect) {
    Window* w = FromHandle(handle);
    if (!w || !rect) return FALSE;
    *rect = ScreenRect(w);
    return TRUE;
}

// Foreign windows report their size from the foreign layer with a zero origin. Own windows report
// the client size only, and a minimized window gets an all-zero rectangle.
BOOL GetClientRect(HWND handle, LPRECT rect) {
    if (!rect) return FALSE;
    Window* w = FromHandle(handle);
    if (!w) {
        int fw = 0, fh = 0;
        if (!handle || !ForeignWindowSize(reinterpret_cast<uintptr_t>(handle), &fw, &fh)) return FALSE;
        *rect = RECT{0, 0, fw, fh};
        return TRUE;
    }
    RECT c = ClientInWindow(w);
    *rect = w->minimized ? RECT{} : RECT{0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

// Grows a client rectangle into a window rectangle by the frame insets of the given styles. A menu
// adds SM_CYMENU to the top edge only.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    RECT in = FrameInsets(style, exStyle);
    rect->left -= in.left;
    rect->top -= in.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

// Same as the Ex form with no extended style.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL ClientToScreen(HWND handle, LPPOINT point) {
    Window* w = FromHandle(handle);
    if (!w || !point) return FALSE;
    RECT c = ClientScreenRect(w);
    point->x += c.left;
    point->y += c.top;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, LPPOINT point) {
    Window* w = FromHandle(handle);
    if (!w || !point) return FALSE;
    RECT c = ClientScreenRect(w);
    point->x -= c.left;
    point->y -= c.top;
    return TRUE;
}

// A null handle, or one ClientToScreen does not know, leaves its origin at 0,0, which is screen
// coordinates. For example, with from's client at (100,50) and to's client at (30,20), every point
// moves by (70,30), and MAKELONG packs dx in the low word and dy in the high word.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (from) ClientToScreen(from, &a);
    if (to) ClientToScreen(to, &b);
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) points[i].x += dx, points[i].y += dy;
    return MAKELONG(dx, dy);
}

// An unknown handle or index gives 0.
LONG_PTR GetWindowLongPtrA(HWND handle, int index) {
    Window* w = FromHandle(handle);
    if (!w) return 0;
    switch (index) {
    // The style is stored without WS_VISIBLE, so the bit is rebuilt from the visible flag.
    // Narrowing to LONG makes a style with the top bit set come back negative.
    case GWL_STYLE: return static_cast<LONG>(w->style | (w->visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? Handle(w->parent) : Handle(w->owner));
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
    default: {
        // Extra bytes are addressed in LONG_PTR slots, so on a 64-bit build both index 4 and index
        // 8 map to slots by integer division (0 and 1). Indices past the allocated slots read 0.
        size_t slot = static_cast<size_t>(index) / sizeof(LONG_PTR);
        return index >= 0 && slot < w->extra.size() ? w->extra[slot] : 0;
    }
    }
}

LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value) {
    Window* w = FromHandle(handle);
    if (!w) return 0;
    // The old value is read through the getter, so an old style includes WS_VISIBLE.
    LONG_PTR old = GetWindowLongPtrA(handle, index);
    switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        // The procedure may edit styleNew in the STYLESTRUCT before it is stored.
        Send(w, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        // A window destroyed during WM_STYLECHANGING keeps nothing, and the old value is returned.
        if (!FromHandle(handle)) return old;
        // The frame follows at the next SetWindowPos with SWP_FRAMECHANGED.
        if (index == GWL_STYLE)
            w->style = ss.styleNew & ~WS_VISIBLE;
        else
            w->exStyle = ss.styleNew;
        Send(w, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        break;
    }
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWL_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    // Only top-level windows take an owner; a handle that is not ours sets the owner to null.
    case GWL_HWNDPARENT: if (!w->parent) w->owner = FromHandle(reinterpret_cast<HWND>(value)); break;
    case GWLP_ID: w->id = value; break;
    case GWLP_USERDATA: w->userData = value; break;
    default: {
        size_t slot = static_cast<size_t>(index) / sizeof(LONG_PTR);
        // Writes outside the slots are ignored, but the old value (0 in that case) is still
        // returned.
        if (index >= 0 && slot < w->extra.size()) w->extra[slot] = value;
    }
    }
    return old;
}

LONG GetWindowLongA(HWND handle, int index) { return static_cast<LONG>(GetWindowLongPtrA(handle, index)); }
// Styles are zero-extended through DWORD, so a style with the top bit set is not sign-extended
// into the pointer-sized value.
LONG SetWindowLongA(HWND handle, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrA(handle, index, index == GWL_STYLE || index == GWL_EXSTYLE
                                                                  ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                                                                  : value));
}

HWND GetParent(HWND handle) {
    Window* w = FromHandle(handle);
    if (!w) return nullptr;
    // A foreign parent's id is handed back as if it were a handle.
    if (w->foreignParent) return reinterpret_cast<HWND>(static_cast<uintptr_t>(w->foreignParent));
    return w->parent ? Handle(w->parent) : Handle(w->owner);
}

HWND GetWindow(HWND handle, UINT relation) {
    Window* w = FromHandle(handle);
    if (!w) return nullptr;
    if (relation == GW_OWNER) return Handle(w->owner);
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : Handle(w->children.front());
    // Siblings are taken from the parent's child list, or from the top-level list for top-level
    // windows, in that list's order. A window missing from its list gives null.
    const std::vector<Window*>& list = w->parent ? w->parent->children : TopLevelWindows();
    auto it = std::find(list.begin(), list.end(), w);
    if (it == list.end()) return nullptr;
    switch (relation) {
    case GW_HWNDFIRST: return Handle(list.front());
    case GW_HWNDLAST: return Handle(list.back());
    case GW_HWNDNEXT: return it + 1 == list.end() ? nullptr : Handle(*(it + 1));
    case GW_HWNDPREV: return it == list.begin() ? nullptr : Handle(*(it - 1));
    default: return nullptr;
    }
}

// A null desktop handle is also what MapWindowPoints treats as the screen.
HWND GetDesktopWindow() { return nullptr; }
HWND GetForegroundWindow() { return Handle(ActiveWindowRef()); }
HWND GetActiveWindow() { return Handle(ActiveWindowRef()); }
// Returns TRUE when some window was active before the call or when the handle is one of ours.
BOOL SetForegroundWindow(HWND handle) { return SetActiveWindow(handle) || FromHandle(handle); }

HWND SetActiveWindow(HWND handle) {
    Window* old = ActiveWindowRef();
    Window* w = FromHandle(handle);
    // A child handle activates its top-level window. An unknown handle changes nothing, but the
    // previously active window is still returned.
    if (w) ActivateWindow(TopLevelOf(w));
    return Handle(old);
}

HWND GetFocus() { return Handle(FocusWindowRef()); }

HWND SetFocus(HWND handle) {
    Window* old = FocusWindowRef();
    Window* w = FromHandle(handle);
    // Focusing the window that already has focus sends no messages.
    if (w == old) return Handle(old);
    // An unknown non-null handle leaves focus unchanged; a null handle clears focus.
    if (handle && !w) return nullptr;
    // Focus is moved before the messages are sent, so handlers already see the new focus window.
    FocusWindowRef() = w;
    if (old && FromHandle(Handle(old))) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    // WM_SETFOCUS is skipped if the WM_KILLFOCUS handler moved focus somewhere else.
    if (w && FocusWindowRef() == w) Send(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(Handle(old)), 0);
    return Handle(old);
}

BOOL EnableWindow(HWND handle, BOOL enable) {
    Window* w = FromHandle(handle);
    if (!w) return FALSE;
    // Returns whether the window was disabled before the call.
    BOOL wasDisabled = !w->enabled;
    // Only a real change updates the flag, keeps the WS_DISABLED bit in step with it and sends
    // WM_ENABLE.
    if (w->enabled != (enable != 0)) {
        w->enabled = enable != 0;
        if (w->enabled)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
        Send(w, WM_ENABLE, enable != 0, 0);
        // Disabling the focus window clears focus directly, without WM_KILLFOCUS.
        if (!enable && FocusWindowRef() == w) FocusWindowRef() = nullptr;
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND handle) {
    Window* w = FromHandle(handle);
    return w && w->enabled;
}

BOOL SetWindowTextA(HWND handle, LPCSTR text) {
    Window* w = FromHandle(handle);
    if (!w) return FALSE;
    // A null text is sent as an empty string; the result is whatever the window procedure returns.
    return static_cast<BOOL>(Send(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

int GetWindowTextA(HWND handle, LPSTR buffer, int capacity) {
    Window* w = FromHandle(handle);
    if (!w || !buffer || capacity <= 0) return 0;
    return static_cast<int>(Send(w, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND handle) {
    Window* w = FromHandle(handle);
    return w ? static_cast<int>(Send(w, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

int GetClassNameA(HWND handle, LPSTR buffer, int capacity) {
    Window* w = FromHandle(handle);
    if (!w || !buffer || capacity <= 0) return 0;
    // Copies at most capacity - 1 characters and then terminates the string. For example, a class
    // named "Jelly" with capacity 4 gives "Jel" and returns 3.
    int n = std::min(static_cast<int>(w->className.size()), capacity - 1);
    std::memcpy(buffer, w->className.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

// Searches top-level windows only and returns the first match in list order. Class names compare
// case-insensitively, titles exactly, and a null argument matches anything.
HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    for (Window* w : TopLevelWindows()) {
        if (className && strcasecmp(w->className.c_str(), className) != 0) continue;
        if (windowName && w->text != windowName) continue;
        return Handle(w);
    }
    return nullptr;
}

// Takes the first visible, non-minimized top-level window in list order whose rectangle holds the
// point, with right and bottom edges excluded. It then descends, at each level, into the first
// visible child that holds the point. Disabled windows are not skipped.
HWND WindowFromPoint(POINT p) {
    for (Window* w : TopLevelWindows()) {
        if (!w->visible || w->minimized) continue;
        RECT r = w->rect;
        if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) continue;
        Window* hit = w;
        for (bool deeper = true; deeper;) {
            deeper = false;
            for (Window* c : hit->children) {
                RECT s = ScreenRect(c);
                if (c->visible && p.x >= s.left && p.x < s.right && p.y >= s.top && p.y < s.bottom) {
                    hit = c;
                    deeper = true;
                    break;
                }
            }
        }
        return Handle(hit);
    }
    return nullptr;
}

// Screen sizes come from the primary display; for example, a 1920x1080 primary gives SM_CXSCREEN
// 1920 and SM_CYFULLSCREEN 1080 minus one caption height. SM_CXFULLSCREEN keeps the full width,
// and unknown indices give 0.
int GetSystemMetrics(int index) {
    RECT primary = PrimaryRect();
    switch (index) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: return primary.right - primary.left;
    case SM_CYSCREEN: return primary.bottom - primary.top;
    case SM_CYFULLSCREEN: return primary.bottom - primary.top - kCaptionHeight;
    case SM_CYCAPTION: return kCaptionHeight;
    case SM_CXBORDER: case SM_CYBORDER: return kBorder;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return kFixedFrame;
    case SM_CXFRAME: case SM_CYFRAME: return kSizingFrame;
    case SM_CXVSCROLL: case SM_CYHSCROLL: return 16;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return kCaptionHeight;
    case SM_CXSIZE: case SM_CYSIZE: return kCaptionHeight - 1;
    case SM_CXMIN: case SM_CXMINTRACK: return 112;
    case SM_CYMIN: case SM_CYMINTRACK: return kCaptionHeight + 2 * kSizingFrame;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CMONITORS: {
        int n = 0;
        // Counts only attached displays that have a monitor name.
        for (const auto& d : backend::Displays()) n += d.attached && !d.monitorName.empty();
        return n;
    }
    case SM_XVIRTUALSCREEN: case SM_YVIRTUALSCREEN: case SM_CXVIRTUALSCREEN: case SM_CYVIRTUALSCREEN: {
        // The virtual screen is the bounding box of all attached displays.
        gdi::Region all;
        for (const auto& d : backend::Displays())
            if (d.attached) all.push_back(d.rect);
        RECT b = gdi::Bounds(all);
        return index == SM_XVIRTUALSCREEN ? b.left : index == SM_YVIRTUALSCREEN ? b.top
               : index == SM_CXVIRTUALSCREEN ? b.right - b.left : b.bottom - b.top;
    }
    default: return 0;
    }
}

BOOL SystemParametersInfoA(UINT action, UINT param, PVOID value, UINT) {
    switch (action) {
    case SPI_GETWORKAREA:
        if (!value) return FALSE;
        *static_cast<RECT*>(value) = PrimaryRect();
        return TRUE;
    case SPI_SETSCREENSAVERRUNNING:
        // Nothing on Linux reacts to it; it is kept for whoever asks.
        if (value) *static_cast<BOOL*>(value) = g_screenSaverRunning;
        g_screenSaverRunning = param != 0;
        return TRUE;
    case SPI_GETSCREENSAVERRUNNING:
        if (!value) return FALSE;
        *static_cast<BOOL*>(value) = g_screenSaverRunning;
        return TRUE;
    case SPI_GETSCREENSAVEACTIVE:
        if (!value) return FALSE;
        *static_cast<BOOL*>(value) = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}
