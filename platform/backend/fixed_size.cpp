// Windows the user cannot size (dialogs) on Wayland. A tiling compositor floats a window whose
// least and most sizes are the same at that size, and decides as the window maps (sway): SDL tells
// a window's limits only once it has drawn, so they are told as it shows, before its first frame.
// sway chose its decoration before, as for a window it tiles; it is asked for again with them.
#include "backend/surface_impl.h"

namespace platform::backend {

void SetSurfaceFixedSize(Surface* surface, bool fixed) {
    if (surface) surface->fixedSize = fixed;
}

void HoldFixedSizeAsShown(Surface* surface) {
    if (!surface->fixedSize || !OnWayland(surface->window)) return;
    HoldToNewSize(surface);
    AskForOwnDecorationAgain(surface);
}

}  // namespace platform::backend
