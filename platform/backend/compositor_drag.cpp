// Moves and sizes of a window on Wayland: a client can neither place its window there nor size it
// from where the pointer is, so a press that would start the window system's move or size loop
// starts the compositor's move or size instead.
#include <utility>

#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

// WM_NCHITTEST's answers the hook gives: the caption, and the sizing edges and corners, in
// WM_SIZING's order of edges (WMSZ_LEFT is 1).
constexpr LRESULT kCaption = 2, kLeft = 10, kBottomRight = 17;

std::function<LRESULT(Surface*, int, int)> g_pressFallsOn;
// The window whose press was last handed to the compositor, while its release may still come
// here: a move the compositor takes leaves us without the pointer, and so without the release.
Uint32 g_handedPress = 0;

int FollowPointer(void*, SDL_Event* e) {
    if (e->type != SDL_WINDOWEVENT) return 0;
    if (e->window.event == SDL_WINDOWEVENT_LEAVE && e->window.windowID == g_handedPress) g_handedPress = 0;
    // Back in the window, the pointer has let go of any edge it dragged.
    if (e->window.event == SDL_WINDOWEVENT_ENTER)
        if (Surface* s = SurfaceOfWindow(SDL_GetWindowFromID(e->window.windowID))) s->dragEdge = 0;
    return 0;
}

// SDL asks at each press and each release of the left button; a draggable or sizing answer hands
// the event to the compositor. Only a press starts a drag: a release asked again would.
SDL_HitTestResult HitTest(SDL_Window* window, const SDL_Point* at, void* data) {
    auto* surface = static_cast<Surface*>(data);
    const Uint32 id = SDL_GetWindowID(window);
    const bool release = std::exchange(g_handedPress, 0) == id || (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK);
    const LRESULT hit = release || !g_pressFallsOn ? 0 : g_pressFallsOn(surface, at->x, at->y);
    static constexpr SDL_HitTestResult kSizes[] = {SDL_HITTEST_RESIZE_LEFT,        SDL_HITTEST_RESIZE_RIGHT,
                                                   SDL_HITTEST_RESIZE_TOP,         SDL_HITTEST_RESIZE_TOPLEFT,
                                                   SDL_HITTEST_RESIZE_TOPRIGHT,    SDL_HITTEST_RESIZE_BOTTOM,
                                                   SDL_HITTEST_RESIZE_BOTTOMLEFT,  SDL_HITTEST_RESIZE_BOTTOMRIGHT};
    if (hit != kCaption && (hit < kLeft || hit > kBottomRight)) return SDL_HITTEST_NORMAL;
    g_handedPress = id;
    if (hit == kCaption) return SDL_HITTEST_DRAGGABLE;
    surface->dragEdge = static_cast<int>(hit - kLeft + 1);
    return kSizes[hit - kLeft];
}

}  // namespace

void SetSurfaceDragHook(std::function<LRESULT(Surface*, int x, int y)> pressFallsOn) {
    g_pressFallsOn = std::move(pressFallsOn);
}

bool PressMovesSurface(Surface* surface, int x, int y) { return g_pressFallsOn && g_pressFallsOn(surface, x, y) == kCaption; }

void HandDragsToCompositor(Surface* surface) {
    if (!OnWayland(surface->window)) return;
    SDL_SetWindowHitTest(surface->window, HitTest, surface);
    // Once, however many windows: SDL forgets its watches when it stops.
    SDL_DelEventWatch(FollowPointer, nullptr);
    SDL_AddEventWatch(FollowPointer, nullptr);
}

}  // namespace platform::backend
