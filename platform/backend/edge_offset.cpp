// Size drags on Wayland: a client cannot put its window at a point of the screen there, only shift
// it from where the compositor shows it as a frame of a new size comes, which is how the left or
// top edge dragged goes where the window system's size loop puts it.
#include <SDL_syswm.h>
#include <wayland-egl.h>

#include "backend/surface_impl.h"

namespace platform::backend {

void SetSurfaceSizing(Surface* surface, bool sizing) {
    if (surface) surface->sizing = sizing;
}

void ShiftWithNewSize(Surface* surface, int dx, int dy) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!surface->sizing || (!dx && !dy) || !SDL_GetWindowWMInfo(surface->window, &info) ||
        info.subsystem != SDL_SYSWM_WAYLAND || !info.info.wl.egl_window)
        return;
    // SDL has sized the EGL window already; the offset goes with its next buffer.
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(surface->window, &width, &height);
    wl_egl_window_resize(info.info.wl.egl_window, width, height, dx, dy);
}

}  // namespace platform::backend
