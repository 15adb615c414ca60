// Where a surface is, as the X server holds it: a window manager or another client may have
// moved or sized it since the window system last asked for a rectangle.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include "backend/connection.h"
#include "backend/surface_impl.h"

namespace platform::backend {

unsigned long RootChildOf(_XDisplay* d, unsigned long w) {
    for (;;) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root || !parent) return w;
        w = parent;
    }
}

namespace {

// The X window of a surface of ours and the frame a window manager put it in; false when unframed.
bool WindowAndManagerFrame(Surface* surface, ::Display** d, ::Window* window, ::Window* frame) {
    if (!surface || surface->foreignParent || !X11Window(surface->window, d, window)) return false;
    *frame = RootChildOf(*d, *window);
    return *frame && *frame != *window;
}

// The manager's ConfigureNotify of the window or its frame, sent once it has read the request
// numbered `after`: its ICCCM answer to a move, whether it takes, alters or refuses it.
struct Answer {
    ::Window window, frame;
    unsigned long after;
    bool seen = false;
};

// Looks at each event queued and takes none: SDL reads the answer as any other.
Bool NoteAnswer(::Display*, XEvent* e, XPointer arg) {
    auto* answer = reinterpret_cast<Answer*>(arg);
    if (e->type == ConfigureNotify && e->xany.serial >= answer->after &&
        (e->xconfigure.window == answer->window || e->xconfigure.window == answer->frame))
        answer->seen = true;
    return False;
}

// Waits for the answer, up to 100 ms for a manager that gives none (stopped, or gone).
bool AwaitAnswer(::Display* d, Answer* answer) {
    XEvent e;
    for (const Uint32 until = SDL_GetTicks() + 100;;) {
        XCheckIfEvent(d, &e, NoteAnswer, reinterpret_cast<XPointer>(answer));
        const auto left = static_cast<Sint32>(until - SDL_GetTicks());
        if (answer->seen || left <= 0) return answer->seen;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, left);
    }
}

}  // namespace

RECT GetSurfaceRect(Surface* surface) {
    if (!surface) return RECT{};
    ::Display* d = nullptr;
    ::Window window = 0;
    XWindowAttributes a{};
    // A pop-up is where the window system put it (popup.cpp).
    if (surface->popup) return surface->rect;
    // A foreign window may be gone, and ours with it: SDL's record of it is all there is.
    if (!surface->foreignParent && X11Window(surface->window, &d, &window) && XGetWindowAttributes(d, window, &a)) {
        // A move asks for a place of the frame a window manager put the window in, if any.
        XWindowAttributes frame = a;
        const ::Window top = RootChildOf(d, window);
        if (top && top != window) XGetWindowAttributes(d, top, &frame);
        return RECT{frame.x, frame.y, frame.x + a.width, frame.y + a.height};
    }
    int x = 0, y = 0, w = 0, h = 0;
    if (!surface->foreignParent) SDL_GetWindowPosition(surface->window, &x, &y);
    SDL_GetWindowSize(surface->window, &w, &h);
    return RECT{x, y, x + w, y + h};
}

void NotePlaceAsked(Surface* surface) {
    ::Display* d = nullptr;
    ::Window window = 0;
    if (X11Window(surface->window, &d, &window)) surface->placeAsked = NextRequest(d);
}

bool ManagerAnswered(Surface* surface, bool wait) {
    ::Display* d = nullptr;
    ::Window window = 0;
    if (!X11Window(surface->window, &d, &window)) return false;
    Answer answer{window, RootChildOf(d, window), surface->placeAsked};
    if (wait) return AwaitAnswer(d, &answer);
    XEvent e;
    XCheckIfEvent(d, &e, NoteAnswer, reinterpret_cast<XPointer>(&answer));
    return answer.seen;
}

SDL_Event MovedEvent(Surface* surface, const RECT& at) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.timestamp = SDL_GetTicks();
    e.window.windowID = SDL_GetWindowID(surface->window);
    e.window.event = SDL_WINDOWEVENT_MOVED;
    e.window.data1 = at.left;
    e.window.data2 = at.top;
    return e;
}

// SDL tells of a ConfigureNotify only where it names another place than the last one did; a
// manager's answer to a move it turns down names the place the window is at (ICCCM), and SDL, which
// took the move asked for as made, would not tell of it. One older than the last move asked for is
// no answer to it.
void FollowManagersPlace(const SDL_SysWMmsg& message, const std::function<void(const void*)>& handler) {
    if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != ConfigureNotify) return;
    const XConfigureEvent& c = message.msg.x11.event.xconfigure;
    Surface* s = SurfaceOfX11Window(c.window);
    if (!s || s->foreignParent || s->unmanaged || c.serial < s->placeAsked) return;
    const RECT at = GetSurfaceRect(s);
    if (at.left == s->rect.left && at.top == s->rect.top) return;
    const SDL_Event e = MovedEvent(s, at);
    handler(&e);
}

bool InManagerFrame(Surface* surface) {
    ::Display* d = nullptr;
    ::Window window = 0, frame = 0;
    return WindowAndManagerFrame(surface, &d, &window, &frame);
}

void MoveFrame(Surface* surface, int x, int y) {
    ::Display* d = nullptr;
    ::Window window = 0, frame = 0;
    XWindowAttributes a{};
    if (!WindowAndManagerFrame(surface, &d, &window, &frame) || !XGetWindowAttributes(d, frame, &a)) return;
    // ICCCM puts a frame's outer corner where a move asks for the window (north-west gravity); twm
    // puts its frame's inside there, within the frame's X border. The last move showed which: a
    // manager seen to keep the other rule is asked once more; one that put the frame elsewhere (it
    // snaps, tiles or keeps frames on the screen) has its way.
    bool& placesInside = TheConnection().managerPlacesInside;
    for (int asks = 0; asks < 2; ++asks) {
        const int inside = placesInside ? a.border_width : 0;
        Answer answer{window, frame, NextRequest(d)};
        XMoveWindow(d, window, x + inside, y + inside);
        if (!AwaitAnswer(d, &answer) || !a.border_width || !XGetWindowAttributes(d, frame, &a)) return;
        const bool outerCorner = a.x == x + inside && a.y == y + inside;
        const bool insideCorner = a.x + a.border_width == x + inside && a.y + a.border_width == y + inside;
        if (!(outerCorner || insideCorner) || insideCorner == placesInside) return;
        placesInside = insideCorner;
    }
}

}  // namespace platform::backend
