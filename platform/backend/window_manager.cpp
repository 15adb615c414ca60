// What the window manager is told of a surface besides its icon: its name, class and owner, and
// on Wayland its full-screen state.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// Only the compositor can lay a Wayland window over its panels; an X11 window is placed as any.
void SetSurfaceFullScreen(Surface* surface, bool fullScreen) {
    if (surface && OnWayland(surface->window))
        SDL_SetWindowFullscreen(surface->window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void DescribeToWindowManager(SDL_Window* window) {
    ::Display* d = nullptr;
    ::Window w = 0;
    if (!X11Window(window, &d, &w)) return;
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

}  // namespace platform::backend
