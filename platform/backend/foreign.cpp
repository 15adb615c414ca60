// Surfaces inside a window of another process (the preview), by X11 window id.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstring>

#include "backend/connection.h"
#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

// The foreign window may vanish at any moment: no X call may end the process.
int IgnoreXError(::Display*, XErrorEvent* e) {
    TheConnection().previewXError = e->error_code;
    return 0;
}

::Display* X11Display() {
    if (!Init()) return nullptr;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return nullptr;
    static ::Display* display = [] {
        ::Display* d = XOpenDisplay(nullptr);
        if (d) XSetErrorHandler(IgnoreXError);
        return d;
    }();
    return display;
}

}  // namespace

bool GetForeignWindowSize(unsigned long x11Window, int* width, int* height) {
    ::Display* d = X11Display();
    if (!d || x11Window == 0) return false;
    XWindowAttributes a;
    int& error = TheConnection().previewXError;
    error = 0;
    if (!XGetWindowAttributes(d, static_cast<::Window>(x11Window), &a) || error) return false;
    if (width) *width = a.width;
    if (height) *height = a.height;
    return true;
}

Surface* CreateForeignSurface(unsigned long x11Window) {
    int w = 0, h = 0;
    if (!GetForeignWindowSize(x11Window, &w, &h)) return nullptr;
    Surface* s = CreateSurface(RECT{0, 0, w, h}, false);
    if (!s) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(s->window, &info) || info.subsystem != SDL_SYSWM_X11) {
        DestroySurface(s);
        return nullptr;
    }
    int& error = TheConnection().previewXError;
    error = 0;
    XReparentWindow(info.info.x11.display, info.info.x11.window, static_cast<::Window>(x11Window), 0, 0);
    XSync(info.info.x11.display, False);
    if (error) {
        DestroySurface(s);
        return nullptr;
    }
    s->foreignParent = x11Window;
    SDL_ShowWindow(s->window);
    return s;
}

void KeepInForeignCorner(Surface* surface) {
    ::Display* d = nullptr;
    ::Window w = 0;
    if (!surface->foreignParent || !X11Window(surface->window, &d, &w)) return;
    XMoveWindow(d, w, 0, 0);
    XFlush(d);
}

void ReleaseOrphanedWindow(Surface* surface) {
    if (!surface || !surface->foreignParent || GetForeignWindowSize(surface->foreignParent, nullptr, nullptr)) return;
    // The foreign window took ours with it. SDL hides a window before destroying it and waits for
    // the unmap, which a destroyed window never sends: hand it that event.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(surface->window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XEvent unmap{};
    unmap.xunmap.type = UnmapNotify;
    unmap.xunmap.display = info.info.x11.display;
    unmap.xunmap.event = unmap.xunmap.window = info.info.x11.window;
    XPutBackEvent(info.info.x11.display, &unmap);
    surface->foreignParent = 0;
}

}  // namespace platform::backend
