// Full-screen Wayland surfaces giving way to an ordinary one of ours, as a window of ours shown on
// X11 goes over them.
#include <algorithm>

#include "backend/surface_impl.h"

namespace platform::backend {

namespace {

bool FullScreen(Surface* s) { return (SDL_GetWindowFlags(s->window) & SDL_WINDOW_FULLSCREEN) != 0; }

// One surface is the other's owner, or its owner's, and so on.
bool Owns(const std::vector<Surface*>& surfaces, Surface* owner, Surface* owned) {
    const unsigned id = SDL_GetWindowID(owner->window);
    for (size_t step = 0, at = owned->owner; at && step < surfaces.size(); ++step) {
        if (at == id) return true;
        auto next = std::find_if(surfaces.begin(), surfaces.end(), [&](Surface* s) { return SDL_GetWindowID(s->window) == at; });
        at = next == surfaces.end() ? 0 : (*next)->owner;
    }
    return false;
}

}  // namespace

// Only the compositor stacks a full-screen Wayland window, over every ordinary one, and only it
// places an ordinary one, wherever it likes: the settings sheet and the test window under it would
// open under the black window of another output. On X11 a window of ours shown goes over our
// full-screen ones (StackOverUnmanaged); here those give way to it, and come back with the keyboard
// once it goes. Not to their owner alone: the keyboard they hold would go to nobody.
void GiveWayToOrdinary(const std::vector<Surface*>& surfaces) {
    for (Surface* f : surfaces) {
        if (!FullScreen(f) || !OnWayland(f->window)) continue;
        const bool under = std::any_of(surfaces.begin(), surfaces.end(), [&](Surface* o) {
            return o != f && (SDL_GetWindowFlags(o->window) & SDL_WINDOW_SHOWN) && !FullScreen(o) &&
                   !Owns(surfaces, f, o) && !Owns(surfaces, o, f);
        });
        if (under && (SDL_GetWindowFlags(f->window) & SDL_WINDOW_SHOWN)) {
            f->yielded = true;
            SDL_HideWindow(f->window);
        } else if (!under && f->yielded) {
            f->yielded = false;
            ShowWithoutFocus(f->window);
            ParentToOwner(f);
        }
    }
}

}  // namespace platform::backend
