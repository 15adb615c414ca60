// A window's size limits on Wayland, which a compositor may hold it to: SDL tells them for a window
// the user does not size (its size, both least and most) as the window shows or leaves full
// screen, and not as the program sizes it.
#include "backend/surface_impl.h"

namespace platform::backend {

void HoldToNewSize(Surface* surface) {
    // SDL tells them again whenever a least size is set; one of 1x1 holds nothing back.
    if (OnWayland(surface->window)) SDL_SetWindowMinimumSize(surface->window, 1, 1);
}

}  // namespace platform::backend
