// Minimizing a surface: the window manager or compositor iconifies it and brings it back; a
// surface is never withdrawn for it, which nothing could undo. It is minimized once they have taken
// it off the screen, not as they are asked: some never do (a tiling manager, a kiosk), and a window
// they leave on the screen, taking input, would otherwise stand there frozen.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <utility>

#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

// A compositor that iconifies a window takes the keyboard from it as it does; one that leaves the
// window where it is leaves it the keyboard. Nothing else tells, on Wayland.
constexpr Uint32 kIconifyMs = 1000;

// ICCCM: the manager has iconified the window once WM_STATE says so (an unmap alone may be its
// leaving another desktop, or ours).
bool Iconic(::Display* d, ::Window w) {
    const Atom wmState = XInternAtom(d, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool iconic = XGetWindowProperty(d, w, wmState, 0, 1, False, wmState, &type, &format, &count, &after, &data) ==
                            Success &&
                        data && format == 32 && count == 1 && reinterpret_cast<long*>(data)[0] == IconicState;
    if (data) XFree(data);
    return iconic;
}

void Tell(Uint32 windowId, SDL_WindowEventID what, const std::function<void(const void*)>& handler) {
    SDL_Event e{};
    e.window.type = SDL_WINDOWEVENT;
    e.window.timestamp = SDL_GetTicks();
    e.window.windowID = windowId;
    e.window.event = static_cast<Uint8>(what);
    handler(&e);
}

// The window a press, a key or the pointer coming in reaches: a sign that it is on the screen.
Uint32 InputTo(const SDL_Event& e) {
    if (e.type == SDL_MOUSEBUTTONDOWN) return e.button.windowID;
    if (e.type == SDL_KEYDOWN) return e.key.windowID;
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_ENTER || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
        return e.window.windowID;
    return 0;
}

}  // namespace

bool MinimizeSurface(Surface* surface) {
    if (!surface || surface->foreignParent) return false;
    ::Display* d = nullptr;
    ::Window w = 0;
    if (X11Window(surface->window, &d, &w)) {
        // A manager leaves an override-redirect window alone.
        XWindowAttributes own{};
        if (AnyManagerRuns(d) && XGetWindowAttributes(d, w, &own) && !own.override_redirect) XIconifyWindow(d, w, DefaultScreen(d));
        XFlush(d);
        return false;
    }
    const bool wayland = OnWayland(surface->window);
    if (wayland) surface->iconifyBy = SDL_GetTicks() + kIconifyMs;
    SDL_MinimizeWindow(surface->window);
    return !wayland;
}

bool FollowMinimize(const SDL_Event& e, const std::function<void(const void*)>& handler) {
    if (e.type != SDL_WINDOWEVENT && InputTo(e) == 0) return true;
    Surface* s = SurfaceOfWindow(SDL_GetWindowFromID(e.type == SDL_WINDOWEVENT ? e.window.windowID : InputTo(e)));
    ::Display* d = nullptr;
    ::Window w = 0;
    if (!s) return true;
    if (X11Window(s->window, &d, &w))
        return e.type != SDL_WINDOWEVENT || e.window.event != SDL_WINDOWEVENT_MINIMIZED || Iconic(d, w);
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && s->iconifyBy &&
        !SDL_TICKS_PASSED(SDL_GetTicks(), s->iconifyBy)) {
        s->iconifyBy = 0;
        s->iconified = true;
        Tell(e.window.windowID, SDL_WINDOWEVENT_MINIMIZED, handler);
    } else if (InputTo(e)) {
        // Still on the screen, or back on it: Wayland tells of no restore.
        s->iconifyBy = 0;
        if (std::exchange(s->iconified, false)) Tell(InputTo(e), SDL_WINDOWEVENT_RESTORED, handler);
    }
    return true;
}

void FollowIconicState(const SDL_SysWMmsg& message, const std::function<void(const void*)>& handler) {
    if (message.subsystem != SDL_SYSWM_X11) return;
    const XPropertyEvent& p = message.msg.x11.event.xproperty;
    if (p.type != PropertyNotify || p.atom != XInternAtom(p.display, "WM_STATE", False)) return;
    Surface* s = SurfaceOfX11Window(p.window);
    XWindowAttributes a{};
    // The manager may set the state before it unmaps the window: SDL's MINIMIZED then tells.
    if (s && XGetWindowAttributes(p.display, p.window, &a) && a.map_state == IsUnmapped && Iconic(p.display, p.window))
        Tell(SDL_GetWindowID(s->window), SDL_WINDOWEVENT_MINIMIZED, handler);
}

}  // namespace platform::backend
