// Where a surface is, as the X server holds it: a window manager or another client may have
// moved or sized it since the window system last asked for a rectangle.
#include <X11/Xlib.h>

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

}  // namespace

RECT GetSurfaceRect(Surface* surface) {
    if (!surface) return RECT{};
    ::Display* d = nullptr;
    ::Window window = 0;
    XWindowAttributes a{};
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
    // ICCCM puts the frame's outer corner where a move asks for the window's (north-west gravity);
    // twm puts its frame's inside there, within the frame's X border. A manager that draws its
    // border inside the frame (openbox) has none.
    XMoveWindow(d, window, x + a.border_width, y + a.border_width);
    // As SDL waits for its own moves, a little: the window system reads the place back at once.
    for (const Uint32 until = SDL_GetTicks() + 100;;) {
        XSync(d, False);
        if (!XGetWindowAttributes(d, frame, &a) || (a.x == x && a.y == y) || SDL_TICKS_PASSED(SDL_GetTicks(), until))
            break;
        SDL_Delay(5);
    }
}

}  // namespace platform::backend
