// Sizes the compositor proposes on Wayland for a window it sizes (SetSurfaceSizeable) as the user
// drags an edge of it: one a press handed it (compositor_drag.cpp) or one of its own (a modifier
// and a drag). SDL takes each at once, sizing the drawable and acknowledging it; the window system
// answers it, as its size loop would, with the size the window takes, which the compositor then
// shows, keeping the edge across from the one dragged in place. A size given otherwise (a tile,
// the end of a drag) is the compositor's as a window manager's is on X11.
#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

// As SDL reports the size, before the window system hears of the size change, which SDL queues
// ahead of it.
int NoteProposedSize(void*, SDL_Event* e) {
    if (e->type != SDL_WINDOWEVENT || e->window.event != SDL_WINDOWEVENT_RESIZED) return 0;
    Surface* s = SurfaceOfWindow(SDL_GetWindowFromID(e->window.windowID));
    if (!s || !s->sizeable || !s->sizedByDrag || (SDL_GetWindowFlags(s->window) & SDL_WINDOW_FULLSCREEN)) return 0;
    s->proposedWidth = e->window.data1;
    s->proposedHeight = e->window.data2;
    s->proposalWaits = true;
    return 0;
}

}  // namespace

void WatchProposedSizes() {
    // Once, however many windows: SDL forgets its watches when it stops.
    SDL_DelEventWatch(NoteProposedSize, nullptr);
    SDL_AddEventWatch(NoteProposedSize, nullptr);
}

bool TakeProposedSize(Surface* surface, int* width, int* height, int* edge) {
    if (!surface || !surface->proposalWaits) return false;
    surface->proposalWaits = false;
    *width = surface->proposedWidth;
    *height = surface->proposedHeight;
    *edge = surface->dragEdge;
    return true;
}

}  // namespace platform::backend
