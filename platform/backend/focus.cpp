// The keyboard focus of surfaces. With a window manager it is asked to activate a window; without
// one, or for a window it does not manage, nobody moves the X input focus but this program, and
// SDL hands it to every window it maps without a manager.
#include <X11/Xlib.h>

#include <utility>

#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

// The focus leaves a window of ours, or comes to nobody, to the pointer's window or to the root
// itself (the root hears of those); a keyboard grab's comings and goings are not the focus's.
::Display* g_focusMoved = nullptr;
std::function<void(bool)> g_focusLostHook;

}  // namespace

void NoteFocus(const XEvent& e) {
    const XFocusChangeEvent& f = e.xfocus;
    if ((e.type != FocusIn && e.type != FocusOut) || f.mode == NotifyGrab || f.mode == NotifyUngrab) return;
    const bool toNobody = e.type == FocusIn && f.window == DefaultRootWindow(f.display) &&
                          (f.detail == NotifyDetailNone || f.detail == NotifyPointerRoot || f.detail == NotifyInferior);
    const bool fromOurs = e.type == FocusOut && f.detail != NotifyInferior && f.detail != NotifyPointer &&
                          SurfaceOfX11Window(f.window);
    if (toNobody || fromOurs) g_focusMoved = f.display;
}

// Where the focus is once the pump is done: another client may have taken it meanwhile, or a window
// of ours. Left with nobody, it is unclaimed only when no manager runs to hand it to anyone.
void ReportFocusLost() {
    ::Display* d = std::exchange(g_focusMoved, nullptr);
    if (!d || !g_focusLostHook) return;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    if (SurfaceOfX11Window(focus)) return;
    const bool nobody = focus == None || focus == PointerRoot || focus == DefaultRootWindow(d);
    g_focusLostHook(nobody && !AnyManagerRuns(d));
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
    if (focused != x) SDL_SetWindowInputFocus(surface->window);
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
