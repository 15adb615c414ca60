// Overlays: surfaces laid over every window (the screen DC's outlines) that the pointer, the
// buttons and the keyboard focus pass through. Without a window manager SDL hands the focus to
// every window it maps, and the focus leaving the window under a drag ends SDL's grab of the
// pointer, so overlays are mapped by hand and never managed.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <cstring>

#include "backend/surface_impl.h"

namespace platform::backend {

Surface* CreateOverlaySurface(const RECT& r) {
    // A Wayland window shows where the compositor puts it, never at a point of the screen.
    const char* driver = Init() ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver && std::strcmp(driver, "wayland") == 0) return nullptr;
    Surface* s = CreateSurface(r, false);
    ::Display* d = nullptr;
    ::Window x = 0;
    if (!s || !X11Window(s->window, &d, &x)) return s;
    s->overlay = true;
    XSetWindowAttributes a{};
    a.override_redirect = True;
    XChangeWindowAttributes(d, x, CWOverrideRedirect, &a);
    int event = 0, error = 0;
    if (XShapeQueryExtension(d, &event, &error)) XShapeCombineRectangles(d, x, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XFlush(d);
    return s;
}

bool ShowOverlay(Surface* surface, bool visible) {
    ::Display* d = nullptr;
    ::Window x = 0;
    if (!surface->overlay || !X11Window(surface->window, &d, &x)) return false;
    if (visible)
        XMapRaised(d, x);
    else
        XUnmapWindow(d, x);
    XFlush(d);
    return true;
}

}  // namespace platform::backend
