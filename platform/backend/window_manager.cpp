// What the window manager is told of a surface besides its icon: its name, class and owner, its
// full-screen state on Wayland and, on X11, whether it manages the surface at all.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <utility>

#include "backend/connection.h"
#include "backend/surface_impl.h"

namespace platform::backend {

bool X11Window(SDL_Window* window, ::Display** display, ::Window* x11) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *x11 = info.info.x11.window;
    return true;
}

namespace {

// Window text is Latin-1, as the fonts draw it; X wants UTF-8.
std::string Utf8(const std::string& latin1) {
    std::string out;
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A grab another client holds (a screen locker, a menu) is tried again until it is free, as
// screen savers on X do; the message loop pumps far more often than this.
constexpr Uint32 kGrabAgainMs = 200;

void GrabKeyboard(Surface* s, ::Display* d, ::Window w) {
    s->grabbed = XGrabKeyboard(d, w, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    if (!s->grabbed) s->grabAgain = SDL_GetTicks() + kGrabAgainMs;
}

// A withdrawn window is the root's child again once the window manager has taken its frame away;
// mapped before that, it would show inside the frame, and the manager, when it comes to it, would
// move or unmap it. A late manager's ReparentNotify brings it back here.
void KeepInPlace(Surface* s) {
    ::Display* d = nullptr;
    ::Window w = 0;
    if (!X11Window(s->window, &d, &w)) return;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(d, w, &root, &parent, &children, &count);
    if (children) XFree(children);
    if (parent != root) return;
    XWindowAttributes a{};
    XGetWindowAttributes(d, w, &a);
    const RECT& r = s->rect;
    const int width = std::max(1, static_cast<int>(r.right - r.left)), height = std::max(1, static_cast<int>(r.bottom - r.top));
    if (a.x != r.left || a.y != r.top || a.width != width || a.height != height)
        XMoveResizeWindow(d, w, r.left, r.top, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (a.map_state == IsUnmapped) {
        s->grabbed = false;
        XMapRaised(d, w);
        // SDL learns of it from its MapNotify, which also ends the minimize it took the manager's
        // unmap for; read now, so that its flags hold at once (the events wait in its queue).
        XSync(d, False);
        SDL_PumpEvents();
    }
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    if (!SurfaceOfX11Window(focus)) FocusSurface(s);
    if (!s->grabbed) GrabKeyboard(s, d, w);
    XFlush(d);
}

}  // namespace

bool OnWayland(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND;
}

// A Wayland window has a parent only while both are shown (the compositor hands the keyboard back
// to it when the child goes), so it is named again at every show.
void ParentToOwner(Surface* surface) {
    SDL_Window* owner = surface->owner ? SDL_GetWindowFromID(surface->owner) : nullptr;
    if (owner && (SDL_GetWindowFlags(surface->window) & SDL_GetWindowFlags(owner) & SDL_WINDOW_SHOWN))
        SDL_SetWindowModalFor(surface->window, owner);
}

// Only the compositor can lay a Wayland window over its panels. SDL makes a window full screen on
// the display it is on, which on Wayland is the output the compositor last showed it on: it is
// placed first.
void SetSurfaceFullScreen(Surface* surface, const RECT* display) {
    if (!surface) return;
    if (!OnWayland(surface->window)) {
        SetManagerFullScreen(surface, display);
        return;
    }
    SDL_Window* window = surface->window;
    if (display) {
        if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) {
            SDL_Rect on{};
            if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &on) == 0 && on.x == display->left &&
                on.y == display->top)
                return;
            SDL_SetWindowFullscreen(window, 0);
        }
        SDL_SetWindowPosition(window, display->left, display->top);
    }
    SDL_SetWindowFullscreen(window, display ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void DescribeToWindowManager(SDL_Window* window) {
    ::Display* d = nullptr;
    ::Window w = 0;
    if (!X11Window(window, &d, &w)) return;
    // What the manager and other clients do with our windows and the keyboard, in PumpEvents;
    // SDL sets what it hears of the root at each window it makes.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    XWindowAttributes root{};
    XGetWindowAttributes(d, DefaultRootWindow(d), &root);
    XSelectInput(d, DefaultRootWindow(d), root.your_event_mask | SubstructureNotifyMask | FocusChangeMask);
    // The class names the program whatever its file is called; SDL makes every window transient
    // for the root, which keeps a window manager from framing it.
    char name[] = "oceliva";
    XClassHint hint{name, name};
    XSetClassHint(d, w, &hint);
    XDeleteProperty(d, w, XA_WM_TRANSIENT_FOR);
    XFlush(d);
}

void SetSurfaceTitle(Surface* surface, const std::string& text) {
    if (surface) SDL_SetWindowTitle(surface->window, Utf8(text).c_str());
}

void SetSurfaceOwner(Surface* surface, Surface* owner) {
    ::Display* d = nullptr;
    ::Window w = 0, o = 0;
    if (surface && OnWayland(surface->window)) {
        surface->owner = owner && owner != surface ? SDL_GetWindowID(owner->window) : 0;
        ParentToOwner(surface);
        return;
    }
    if (!surface || !X11Window(surface->window, &d, &w)) return;
    if (owner && owner != surface && X11Window(owner->window, &d, &o))
        XSetTransientForHint(d, w, o);
    else
        XDeleteProperty(d, w, XA_WM_TRANSIENT_FOR);
    XFlush(d);
}

void StackNextTo(Surface* surface, Surface* other, int stackMode) {
    ::Display* d = nullptr;
    ::Window w = 0, sibling = 0;
    if (!X11Window(surface->window, &d, &w) || !X11Window(other->window, &d, &sibling) || !(sibling = RootChildOf(d, sibling)))
        return;
    XWindowChanges c{};
    c.sibling = sibling;
    c.stack_mode = stackMode;
    XReconfigureWMWindow(d, w, DefaultScreen(d), CWSibling | CWStackMode, &c);
    XFlush(d);
}

// A window manager only looks at override-redirect when a window is mapped: a shown window is
// withdrawn (or made anew) and mapped again, by the manager once it has made it a managed one, by
// us once the manager has let it go. Unmanaged, it holds the keyboard, as a manager may hand the
// focus elsewhere when the window leaves it; keys still go to whichever window of ours has it.
void SetSurfaceManaged(Surface* surface, bool managed) {
    ::Display* d = nullptr;
    ::Window w = 0;
    if (!surface || surface->foreignParent || surface->unmanaged != managed || !X11Window(surface->window, &d, &w))
        return;
    surface->unmanaged = !managed;
    const bool shown = surface->held || (SDL_GetWindowFlags(surface->window) & SDL_WINDOW_SHOWN) != 0;
    surface->held = surface->grabbed = false;
    if (managed) XUngrabKeyboard(d, CurrentTime);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    GiveKind(surface, !managed, shown);
    if (managed) {
        if (shown) ShowWithoutFocus(surface->window);
        if (focus == w) FocusSurface(surface);
    } else if (shown) {
        ShowUnmanaged(surface, true);
    }
    XFlush(d);
}

bool SurfaceUnmanaged(Surface* surface) { return surface && surface->unmanaged; }

bool ShowUnmanaged(Surface* surface, bool visible) {
    if (!surface->unmanaged) return false;
    surface->held = visible;
    if (visible) {
        KeepInPlace(surface);
    } else {
        surface->grabbed = false;
        SDL_HideWindow(surface->window);
    }
    return true;
}

void FollowWindowManager(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) return;
    const XEvent& e = message.msg.x11.event;
    NoteRestack(e);
    NoteFocus(e);
    switch (e.type) {
    case ReparentNotify:
    case UnmapNotify:
    case ConfigureNotify:
        // At once, before the window system sees the move as one asked for from outside.
        if (Surface* s = SurfaceOfX11Window(e.xany.window); s && s->held) {
            s->grabbed = false;
            KeepInPlace(s);
        }
        break;
    // SDL grabs the keyboard only for windows that ask it to, and lets go of it, whoever holds it,
    // as it sees one of its windows mapped, entered, left or focused (not by a grab: ours make those).
    case FocusIn:
    case FocusOut:
        if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab) break;
        [[fallthrough]];
    case MapNotify:
    case EnterNotify:
    case LeaveNotify:
        if (SurfaceOfX11Window(e.xany.window)) TheConnection().sdlLetGoOfTheKeyboard = true;
        break;
    default: break;
    }
}

void KeepUnmanaged(const std::vector<Surface*>& surfaces) {
    const bool letGo = std::exchange(TheConnection().sdlLetGoOfTheKeyboard, false);
    for (Surface* s : surfaces) {
        if (!s->held) continue;
        if (letGo) s->grabbed = false;
        ::Display* d = nullptr;
        ::Window w = 0;
        if (!s->grabbed && SDL_TICKS_PASSED(SDL_GetTicks(), s->grabAgain) && X11Window(s->window, &d, &w)) {
            GrabKeyboard(s, d, w);
            XFlush(d);
        }
    }
}

}  // namespace platform::backend
