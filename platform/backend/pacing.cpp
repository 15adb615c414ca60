// Presents at most once a refresh where the swap itself does not wait for the display's retrace.
#include <epoxy/gl.h>

#include <cstring>

#include "backend/surface_impl.h"
#include "kernel/clock.h"

namespace platform::backend {
namespace {

constexpr int kUnknownRefreshHz = 60;

// A software renderer (or a driver without a screen) copies the frame out at once, whatever
// swap interval it accepted.
bool SwapIgnoresRetrace() {
    const char* video = SDL_GetCurrentVideoDriver();
    if (video && (std::strcmp(video, "offscreen") == 0 || std::strcmp(video, "dummy") == 0)) return true;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return true;
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(renderer, software)) return true;
    return false;
}

// The refresh rate of the display under the surface's centre (the first display when none is).
int RefreshHzOf(Surface* surface) {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(surface->window, &x, &y);
    SDL_GetWindowSize(surface->window, &w, &h);
    const int cx = x + w / 2, cy = y + h / 2;
    const auto& displays = Displays();
    const Display* under = displays.empty() ? nullptr : &displays.front();
    for (const Display& d : displays)
        if (d.attached && cx >= d.rect.left && cx < d.rect.right && cy >= d.rect.top && cy < d.rect.bottom) {
            under = &d;
            break;
        }
    if (!under) return kUnknownRefreshHz;
    int hz = under->desktopMode.refreshRate;
    for (const DisplayMode& m : under->modes)
        if (m.width == under->rect.right - under->rect.left && m.height == under->rect.bottom - under->rect.top) {
            hz = m.refreshRate;
            break;
        }
    return hz > 0 ? hz : kUnknownRefreshHz;
}

}  // namespace

bool SetSwapInterval(int interval) {
    const bool accepted = SDL_GL_SetSwapInterval(interval > 0 ? 1 : 0) == 0;
    return interval > 0 && accepted && !SwapIgnoresRetrace();
}

void WaitForRefresh(Surface* surface) {
    const int64_t period = kernel::kTicksPerSecond / RefreshHzOf(surface);
    const int64_t now = kernel::CounterNow();
    const int64_t refresh = now - now % period;  // when the refresh under way began
    if (refresh > surface->shownRefresh) {
        surface->shownRefresh = refresh;
        return;
    }
    // This refresh has shown a frame already: the next one shows this. Kept as a time, not as a
    // count of refreshes, so a change of rate never makes it a wait of more than one refresh.
    surface->shownRefresh = refresh + period;
    kernel::WaitForCounter(surface->shownRefresh);
}

}  // namespace platform::backend
