// Where a surface is, as the X server holds it: a window manager or another client may have
// moved or sized it since the window system last asked for a rectangle.
#include <X11/Xlib.h>

#include "backend/surface_impl.h"

namespace platform::backend {

RECT GetSurfaceRect(Surface* surface) {
    if (!surface) return RECT{};
    ::Display* d = nullptr;
    ::Window window = 0;
    XWindowAttributes a{};
    // A foreign window may be gone, and ours with it: SDL's record of it is all there is.
    if (!surface->foreignParent && X11Window(surface->window, &d, &window) && XGetWindowAttributes(d, window, &a)) {
        // A move asks for a place of the frame a window manager put the window in, if any.
        XWindowAttributes frame = a;
        for (::Window w = window;;) {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(d, w, &root, &parent, &children, &count)) break;
            if (children) XFree(children);
            if (parent == root || !parent) break;
            w = parent;
            if (!XGetWindowAttributes(d, w, &frame)) break;
        }
        return RECT{frame.x, frame.y, frame.x + a.width, frame.y + a.height};
    }
    int x = 0, y = 0, w = 0, h = 0;
    if (!surface->foreignParent) SDL_GetWindowPosition(surface->window, &x, &y);
    SDL_GetWindowSize(surface->window, &w, &h);
    return RECT{x, y, x + w, y + h};
}

}  // namespace platform::backend
