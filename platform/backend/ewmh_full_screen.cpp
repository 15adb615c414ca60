// The full-screen state a window manager that follows EWMH gives a window on X11, as games and
// players ask for it: the manager lays the window over its panels on the monitor asked for, and
// gives it the keyboard as it activates it (under Xwayland the only way it has the keys).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xinerama.h>

#include <algorithm>
#include <array>

#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

constexpr long kRemove = 0, kAdd = 1, kFromApplication = 1;

Atom Named(::Display* d, const char* name) { return XInternAtom(d, name, False); }

// The manager's _NET_SUPPORTED names the full-screen state.
bool ManagerSupportsFullScreen(::Display* d) {
    if (!EwmhManagerRuns(d)) return false;
    const Atom fullScreen = Named(d, "_NET_WM_STATE_FULLSCREEN");
    Atom type = None;
    int format = 0;
    unsigned long items = 0, rest = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), Named(d, "_NET_SUPPORTED"), 0, 1 << 16, False, XA_ATOM, &type,
                           &format, &items, &rest, &data) == Success && data && format == 32) {
        const Atom* atoms = reinterpret_cast<Atom*>(data);
        found = std::find(atoms, atoms + items, fullScreen) != atoms + items;
    }
    if (data) XFree(data);
    return found;
}

void AskManager(::Display* d, ::Window w, const char* type, const std::array<long, 5>& data) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = Named(d, type);
    e.xclient.format = 32;
    std::copy(data.begin(), data.end(), e.xclient.data.l);
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// A withdrawn window's state is a property the manager reads as it maps the window (EWMH).
void SetStateProperty(::Display* d, ::Window w, bool fullScreen) {
    const Atom state = Named(d, "_NET_WM_STATE"), full = Named(d, "_NET_WM_STATE_FULLSCREEN");
    Atom type = None;
    int format = 0;
    unsigned long items = 0, rest = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> atoms;
    if (XGetWindowProperty(d, w, state, 0, 1 << 10, False, XA_ATOM, &type, &format, &items, &rest, &data) == Success &&
        data && format == 32)
        atoms.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + items);
    if (data) XFree(data);
    std::erase(atoms, full);
    if (fullScreen) atoms.push_back(full);
    XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(atoms.data()),
                    static_cast<int>(atoms.size()));
}

// The monitor at `r` as EWMH names monitors, by its index among Xinerama's screens; -1 for none.
long MonitorAt(::Display* d, const RECT& r) {
    int count = 0;
    XineramaScreenInfo* screens = XineramaIsActive(d) ? XineramaQueryScreens(d, &count) : nullptr;
    long found = -1;
    for (int i = 0; i < count && found < 0; ++i)
        if (screens[i].x_org == r.left && screens[i].y_org == r.top && screens[i].width == r.right - r.left &&
            screens[i].height == r.bottom - r.top)
            found = i;
    if (screens) XFree(screens);
    return found;
}

// SDL gives a window the user does not size its size as its least and most; a manager may refuse
// the full-screen state to a window that cannot take the monitor's size (mutter on one of several
// monitors), so it goes without them while full screen and has them back, at its size, after.
void HoldSize(::Display* d, ::Window w, const RECT* size) {
    XSizeHints* hints = XAllocSizeHints();
    long supplied = 0;
    XGetWMNormalHints(d, w, hints, &supplied);
    if (size) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = std::max(1, static_cast<int>(size->right - size->left));
        hints->min_height = hints->max_height = std::max(1, static_cast<int>(size->bottom - size->top));
    } else {
        hints->flags &= ~(PMinSize | PMaxSize);
    }
    XSetWMNormalHints(d, w, hints);
    XFree(hints);
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void AskState(::Display* d, ::Window w, long action) {
    const auto fullScreen = static_cast<long>(Named(d, "_NET_WM_STATE_FULLSCREEN"));
    AskManager(d, w, "_NET_WM_STATE", {action, fullScreen, 0, kFromApplication, 0});
}

bool Shown(Surface* s) { return (SDL_GetWindowFlags(s->window) & SDL_WINDOW_SHOWN) != 0; }

// Asks for the state and the monitor; a withdrawn window has its state set for the manager to
// read, and is told its monitor once shown (TellFullScreenState). It keeps its least and most size
// until then: mapped without them, a window larger than the work area is maximized too (KWin), and
// stays so after.
void AskFullScreen(Surface* s, ::Display* d, ::Window w) {
    if (!Shown(s)) {
        SetStateProperty(d, w, true);
        return;
    }
    HoldSize(d, w, nullptr);
    if (const long m = MonitorAt(d, s->fullScreenOn); m >= 0)
        AskManager(d, w, "_NET_WM_FULLSCREEN_MONITORS", {m, m, m, m, kFromApplication});
    AskState(d, w, kAdd);
}

}  // namespace

bool ManagerShowsFullScreen(Surface* surface) {
    ::Display* d = nullptr;
    ::Window w = 0;
    if (!surface || surface->foreignParent) return false;
    return OnWayland(surface->window) || (X11Window(surface->window, &d, &w) && ManagerSupportsFullScreen(d));
}

void SetManagerFullScreen(Surface* s, const RECT* display) {
    ::Display* d = nullptr;
    ::Window w = 0;
    if (s->unmanaged || s->foreignParent || !X11Window(s->window, &d, &w)) return;
    if (display) {
        if (s->fullScreen && Same(s->fullScreenOn, *display)) return;
        if (!ManagerSupportsFullScreen(d)) return;
        s->fullScreen = true;
        s->fullScreenOn = *display;
        AskFullScreen(s, d, w);
    } else {
        if (!s->fullScreen) return;
        s->fullScreen = false;
        if (Shown(s))
            AskState(d, w, kRemove);
        else
            SetStateProperty(d, w, false);
        // The manager puts the window back where it was before; it goes where it is now.
        HoldSize(d, w, &s->rect);
        SetSurfaceRect(s, s->rect);
    }
    XFlush(d);
}

void TellFullScreenState(Surface* s) {
    ::Display* d = nullptr;
    ::Window w = 0;
    if (!s->fullScreen || !X11Window(s->window, &d, &w)) return;
    AskFullScreen(s, d, w);
    XFlush(d);
}

}  // namespace platform::backend
