// The keyboard focus of surfaces. A window manager that follows EWMH is asked to activate a window;
// one that does not (twm) gives the focus itself, which the program only moves between its own
// windows; without one, or for a window no manager manages, nobody moves it but this program. SDL
// hands it to every window it maps where it found no EWMH manager.
#include <X11/Xlib.h>

#include <utility>

#include "backend/connection.h"
#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

std::function<void(bool)> g_focusLostHook;

bool Nobody(::Display* d, ::Window focus) { return focus == None || focus == PointerRoot || focus == DefaultRootWindow(d); }

}  // namespace

// The focus leaves a window of ours, or comes to nobody, to the pointer's window or to the root
// itself (the root hears of those); a keyboard grab's comings and goings are not the focus's.
void NoteFocus(const XEvent& e) {
    const XFocusChangeEvent& f = e.xfocus;
    if ((e.type != FocusIn && e.type != FocusOut) || f.mode == NotifyGrab || f.mode == NotifyUngrab) return;
    const bool toNobody = e.type == FocusIn && f.window == DefaultRootWindow(f.display) &&
                          (f.detail == NotifyDetailNone || f.detail == NotifyPointerRoot || f.detail == NotifyInferior);
    const bool fromOurs = e.type == FocusOut && f.detail != NotifyInferior && f.detail != NotifyPointer &&
                          SurfaceOfX11Window(f.window);
    Connection& c = TheConnection();
    if (toNobody || fromOurs) c.focusMoved = f.display;
    if (e.type == FocusIn && f.detail != NotifyPointer && SurfaceOfX11Window(f.window)) c.holdingFocus = true;
}

// Where the focus is once the pump is done: another client may have taken it meanwhile, or a window
// of ours. Left with nobody, it is unclaimed only when no manager runs to hand it to anyone.
void ReportFocusLost() {
    ::Display* d = std::exchange(TheConnection().focusMoved, nullptr);
    if (!d) return;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    if (SurfaceOfX11Window(focus)) return;
    TheConnection().holdingFocus = false;
    if (g_focusLostHook) g_focusLostHook(Nobody(d, focus) && !AnyManagerRuns(d));
}

void SetFocusLostHook(std::function<void(bool unclaimed)> hook) { g_focusLostHook = std::move(hook); }

void TellFocusLost(bool unclaimed) {
    if (g_focusLostHook) g_focusLostHook(unclaimed);
}

void FocusSurface(Surface* surface) {
    if (!surface || surface->foreignParent) return;  // the preview leaves the focus to its host
    ::Display* d = nullptr;
    ::Window x = 0;
    if (!X11Window(surface->window, &d, &x) || (!surface->unmanaged && EwmhManagerRuns(d))) {
        if (SDL_GetKeyboardFocus() != surface->window) SDL_RaiseWindow(surface->window);
        return;
    }
    ::Window focused = 0;
    int revert = 0;
    XGetInputFocus(d, &focused, &revert);
    if (focused == x) return;
    // ICCCM lets a client that holds the focus move it between its own windows.
    const bool ours = SurfaceOfX11Window(focused) || (TheConnection().holdingFocus && Nobody(d, focused));
    if (!surface->unmanaged && AnyManagerRuns(d) && !ours) return;
    SDL_SetWindowInputFocus(surface->window);
    TheConnection().holdingFocus = true;
}

void ShowWithoutFocus(SDL_Window* window) {
    ::Display* d = nullptr;
    ::Window x = 0;
    if (!X11Window(window, &d, &x) || EwmhManagerRuns(d)) {
        SDL_ShowWindow(window);
        return;
    }
    ::Window had = 0;
    int revert = 0;
    XGetInputFocus(d, &had, &revert);
    SDL_ShowWindow(window);
    ::Window now = 0;
    int nowRevert = 0;
    XGetInputFocus(d, &now, &nowRevert);
    if (now == x && had != x) WithoutXErrors(d, [&] { XSetInputFocus(d, had, revert, CurrentTime); });
}

}  // namespace platform::backend
