// Moves of a window on Wayland: a client cannot place its own window there, so a press that
// would start the window system's move loop starts the compositor's move instead.
#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

std::function<bool(Surface*, int, int)> g_pressMoves;

// SDL asks at each press of the left button; a draggable answer hands the press to the compositor.
SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* at, void* surface) {
    return g_pressMoves && g_pressMoves(static_cast<Surface*>(surface), at->x, at->y) ? SDL_HITTEST_DRAGGABLE
                                                                                      : SDL_HITTEST_NORMAL;
}

}  // namespace

void SetSurfaceMoveHook(std::function<bool(Surface*, int x, int y)> pressMoves) { g_pressMoves = std::move(pressMoves); }

void HandMovesToCompositor(Surface* surface) {
    if (OnWayland(surface->window)) SDL_SetWindowHitTest(surface->window, HitTest, surface);
}

}  // namespace platform::backend
