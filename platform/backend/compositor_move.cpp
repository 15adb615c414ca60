// Moves of a window on Wayland: a client cannot place its own window there, so a press that
// would start the window system's move loop starts the compositor's move instead.
#include <utility>

#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

std::function<bool(Surface*, int, int)> g_pressMoves;
// The window whose press was last handed to the compositor, while its release may still come
// here: a move the compositor takes leaves us without the pointer, and so without the release.
Uint32 g_handedPress = 0;

int ForgetHandedPress(void*, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_LEAVE && e->window.windowID == g_handedPress)
        g_handedPress = 0;
    return 0;
}

// SDL asks at each press and each release of the left button; a draggable answer hands the event
// to the compositor. Only a press starts a move: a release asked again would.
SDL_HitTestResult HitTest(SDL_Window* window, const SDL_Point* at, void* surface) {
    const Uint32 id = SDL_GetWindowID(window);
    const bool release = std::exchange(g_handedPress, 0) == id || (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK);
    if (release || !g_pressMoves || !g_pressMoves(static_cast<Surface*>(surface), at->x, at->y)) return SDL_HITTEST_NORMAL;
    g_handedPress = id;
    return SDL_HITTEST_DRAGGABLE;
}

}  // namespace

void SetSurfaceMoveHook(std::function<bool(Surface*, int x, int y)> pressMoves) { g_pressMoves = std::move(pressMoves); }

bool PressMovesSurface(Surface* surface, int x, int y) { return g_pressMoves && g_pressMoves(surface, x, y); }

void HandMovesToCompositor(Surface* surface) {
    if (!OnWayland(surface->window)) return;
    SDL_SetWindowHitTest(surface->window, HitTest, surface);
    // Once, however many windows: SDL forgets its watches when it stops.
    SDL_DelEventWatch(ForgetHandedPress, nullptr);
    SDL_AddEventWatch(ForgetHandedPress, nullptr);
}

}  // namespace platform::backend
