// A window's size limits on Wayland, which a compositor holds it to. One the user sizes (by its
// sizing frame) the compositor may size, down to the least size it takes: SDL takes the sizes the
// compositor proposes only for a window it calls resizable. Any other keeps the size the program
// gives it: SDL tells those limits (its size, both least and most) as the window shows or leaves
// full screen, and not as the program sizes it.
#include <algorithm>

#include "backend/surface_impl.h"

namespace platform::backend {

bool SurfaceSizedByCompositor(Surface* surface) { return surface && OnWayland(surface->window); }

void SetSurfaceSizeable(Surface* surface, bool sizeable, int leastWidth, int leastHeight) {
    if (!SurfaceSizedByCompositor(surface)) return;
    if (surface->sizeable == sizeable && surface->leastWidth == leastWidth && surface->leastHeight == leastHeight) return;
    surface->sizeable = sizeable;
    surface->leastWidth = leastWidth;
    surface->leastHeight = leastHeight;
    SDL_SetWindowResizable(surface->window, sizeable ? SDL_TRUE : SDL_FALSE);
    if (sizeable) WatchProposedSizes();
    if (sizeable)
        TellLeastSize(surface);
    else
        HoldToNewSize(surface);
}

// SDL tells the limits again whenever a least size is set.
void TellLeastSize(Surface* surface) {
    if (surface->sizeable && OnWayland(surface->window))
        SDL_SetWindowMinimumSize(surface->window, std::max(1, surface->leastWidth), std::max(1, surface->leastHeight));
}

void HoldToNewSize(Surface* surface) {
    // One of 1x1 holds nothing back.
    if (!surface->sizeable && OnWayland(surface->window)) SDL_SetWindowMinimumSize(surface->window, 1, 1);
}

}  // namespace platform::backend
