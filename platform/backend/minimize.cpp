// Minimizing a surface: the window manager or compositor iconifies it and brings it back; a
// surface is never withdrawn for it, which nothing could undo.
#include <X11/Xlib.h>

#include <set>

#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

// Wayland tells nobody of a window coming back from its minimize: it is back once it has the
// keyboard again, as the compositor gives it to the window it brings forward (SDL window ids).
std::set<Uint32> g_minimizedOnWayland;

}  // namespace

bool MinimizeSurface(Surface* surface) {
    if (!surface || surface->foreignParent) return false;
    ::Display* d = nullptr;
    ::Window w = 0;
    if (X11Window(surface->window, &d, &w)) {
        // A manager leaves an override-redirect window alone.
        XWindowAttributes own{};
        if (!AnyManagerRuns(d) || !XGetWindowAttributes(d, w, &own) || own.override_redirect) return false;
        XIconifyWindow(d, w, DefaultScreen(d));
        XFlush(d);
        return true;
    }
    if (OnWayland(surface->window)) g_minimizedOnWayland.insert(SDL_GetWindowID(surface->window));
    SDL_MinimizeWindow(surface->window);
    return true;
}

void ReportRestore(const SDL_Event& event, const std::function<void(const void*)>& handler) {
    if (event.type != SDL_WINDOWEVENT || event.window.event != SDL_WINDOWEVENT_FOCUS_GAINED ||
        !g_minimizedOnWayland.erase(event.window.windowID))
        return;
    SDL_Event restored = event;
    restored.window.event = SDL_WINDOWEVENT_RESTORED;
    handler(&restored);
}

}  // namespace platform::backend
