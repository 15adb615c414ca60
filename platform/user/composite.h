#pragma once
// Shows a top-level window's GDI canvas through the shared GL context.
#include "user/window.h"

namespace platform::user {

// Draws the whole canvas into the surface and presents it.
void PresentCanvas(Window* topLevel);
// Lays the canvas's non-client part over a frame another owner drew (the present hook).
void OverlayNonClient(backend::Surface* surface);
void ReleaseCanvasTexture(Window* topLevel);

}  // namespace platform::user
