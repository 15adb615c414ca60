// A surface that changes kind, override-redirect or managed, while a window manager that follows
// EWMH runs is a new X window: such a manager keeps a record of each window it has seen mapped, of
// the kind the window had then, and KWin let go of an override-redirect window's record only
// after it had taken the same window as a managed one, clearing the events it had just asked of
// it (it never heard of the window's size hints or focus again). Managers without EWMH (twm)
// leave override-redirect windows alone.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

void CopyProperty(::Display* d, ::Window from, ::Window to, Atom name) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, rest = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, from, name, 0, 1 << 24, False, AnyPropertyType, &type, &format, &items, &rest, &data) ==
            Success && data && type != None)
        XChangeProperty(d, to, name, type, format, PropModeReplace, data, static_cast<int>(items));
    if (data) XFree(data);
}

}  // namespace

void CarryOver(SDL_Window* old, SDL_Window* fresh, const std::vector<Surface*>& surfaces) {
    ::Display* d = nullptr;
    ::Window from = 0, to = 0;
    if (!X11Window(old, &d, &from) || !X11Window(fresh, &d, &to)) return;
    CopyProperty(d, from, to, XInternAtom(d, "_NET_WM_ICON", False));
    CopyProperty(d, from, to, XA_WM_TRANSIENT_FOR);
    for (Surface* s : surfaces) {
        ::Window owned = 0, owner = 0;
        if (X11Window(s->window, &d, &owned) && XGetTransientForHint(d, owned, &owner) && owner == from)
            XSetTransientForHint(d, owned, to);
    }
}

void GiveKind(Surface* surface, bool overrideRedirect, bool shown) {
    ::Display* d = nullptr;
    ::Window w = 0;
    if (!X11Window(surface->window, &d, &w)) return;
    if (shown && EwmhManagerRuns(d) && RemakeSurfaceWindow(surface))
        X11Window(surface->window, &d, &w);
    else
        SDL_HideWindow(surface->window);
    XSetWindowAttributes a{};
    a.override_redirect = overrideRedirect ? True : False;
    XChangeWindowAttributes(d, w, CWOverrideRedirect, &a);
}

}  // namespace platform::backend
