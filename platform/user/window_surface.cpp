// What Direct3D sees of a window, full-screen control, and the backend hooks.
#include "user/window_surface.h"

#include <algorithm>
#include <utility>

#include "user/composite.h"
#include "user/input.h"
#include "user/window.h"

namespace platform::user {

int AddListener(std::function<void(HWND, SurfaceEvent)> listener);
void RemoveListener(int token);

namespace {

// Where each display's desktop lies (its place and its desktop mode's size), as last heard of.
std::vector<RECT> g_desktopRects;

std::vector<RECT> DesktopRects() {
    std::vector<RECT> out;
    for (const backend::Display& d : backend::Displays())
        out.push_back(
            RECT{d.rect.left, d.rect.top, d.rect.left + d.desktopMode.width, d.rect.top + d.desktopMode.height});
    return out;
}

// A window on a display that is gone, detached, or no longer where it was, has lost it. A
// full-screen device fills its output whatever the desktop does: its window is put over the
// output's new rectangle without asking the program, which on Windows has no say in what an
// exclusive device shows, and its device hears of it (a frame of another size is stretched over
// the window at the next present). Then every top-level window hears of the new screen.
void OnDisplaysChanged() {
    const std::vector<RECT> before = std::exchange(g_desktopRects, DesktopRects());
    auto windows = TopLevelWindows();
    for (Window* w : windows) {
        if (w->fullScreenDisplay < 0 || !FromHandle(Handle(w))) continue;
        const auto d = static_cast<size_t>(w->fullScreenDisplay);
        if (d >= backend::Displays().size() || !backend::Displays()[d].attached) {
            w->fullScreenDisplay = -1;
            NotifySurface(w, static_cast<int>(SurfaceEvent::DisplayLost));
        } else if (d >= before.size() || !EqualRect(&before[d], &g_desktopRects[d])) {
            const RECT r = g_desktopRects[d];
            SetPosition(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
            NotifySurface(w, static_cast<int>(SurfaceEvent::DisplayChanged));
        }
    }
    if (std::equal(before.begin(), before.end(), g_desktopRects.begin(), g_desktopRects.end(),
                   [](const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }))
        return;
    const LPARAM size = MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    for (Window* w : windows)
        if (FromHandle(Handle(w))) Send(w, WM_DISPLAYCHANGE, 32, size);
}

}  // namespace

void InstallBackendHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    backend::SetPresentHook(OverlayNonClient);
    g_desktopRects = DesktopRects();
    backend::SetDisplaysChangedHandler(OnDisplaysChanged);
    backend::SetSurfaceDragHook(PressFallsOn);
    backend::SetRestackHook(FollowRestack);
    backend::SetTopmostQuery(SurfaceTopmost);
    backend::SetFocusLostHook(FollowKeyboardLoss);
    backend::SetPopupDismissedHook(FollowPopupDismissed);
}

bool GetWindowSurface(HWND handle, WindowSurface* out) {
    Window* w = FromHandle(handle);
    if (!w || !out) return false;
    Window* top = TopLevelOf(w);
    POINT o = OffsetInTopLevel(w);
    RECT c = ClientInWindow(w);
    out->surface = top->surface;
    out->client = RECT{o.x + c.left, o.y + c.top, o.x + c.right, o.y + c.bottom};
    out->minimized = top->minimized;
    out->display = top->fullScreenDisplay;
    if (out->display < 0) out->display = DisplayOfMonitor(MonitorFromWindow(Handle(top), MONITOR_DEFAULTTONEAREST));
    return top->surface != nullptr;
}

bool EnterFullScreen(HWND handle, int display, const backend::DisplayMode& mode) {
    Window* w = FromHandle(handle);
    const auto& displays = backend::Displays();
    if (!w || display < 0 || display >= static_cast<int>(displays.size())) return false;
    const backend::Display& d = displays[static_cast<size_t>(display)];
    if ((d.rect.right - d.rect.left != mode.width || d.rect.bottom - d.rect.top != mode.height) &&
        !backend::SetDisplayMode(display, mode))
        return false;
    w->fullScreenDisplay = display;
    // The desktop lays the window over its panels when asked, as it does games and players, and
    // gives it the keyboard; where nobody can be asked (X11 with no manager, or one without EWMH)
    // it is unframed and in place, as screen savers on X11 are.
    if (!backend::ManagerShowsFullScreen(w->surface)) backend::SetSurfaceManaged(w->surface, false);
    RECT r = backend::Displays()[static_cast<size_t>(display)].rect;
    // Over the whole display whatever the program's rectangle: on Windows an exclusive device
    // shows there, whatever its window's position.
    SetWindowPos(handle, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_NOSENDCHANGING);
    backend::SetSurfaceFullScreen(w->surface, &r);
    return true;
}

void LeaveFullScreen(HWND handle) {
    Window* w = FromHandle(handle);
    if (!w || w->fullScreenDisplay < 0) return;
    backend::RestoreDisplayMode(w->fullScreenDisplay);
    w->fullScreenDisplay = -1;
    FollowCoveredMonitor(w);
    // A window that goes on with a caption is an ordinary one again; a popup stays over its
    // monitor, unframed, until it goes (the end of a run).
    if (HasCaption(w->style)) backend::SetSurfaceManaged(w->surface, true);
}

void FollowCoveredMonitor(Window* w) {
    if (w->parent || w->foreignParent || !w->surface || w->fullScreenDisplay >= 0) return;
    const RECT* covered = nullptr;
    if (!HasCaption(w->style) && !(w->style & WS_THICKFRAME))
        for (const backend::Display& d : backend::Displays())
            if (d.attached && EqualRect(&d.rect, &w->rect)) covered = &d.rect;
    backend::SetSurfaceFullScreen(w->surface, covered);
}

int AddSurfaceListener(std::function<void(HWND, SurfaceEvent)> listener) { return AddListener(std::move(listener)); }
void RemoveSurfaceListener(int token) { RemoveListener(token); }

}  // namespace platform::user
