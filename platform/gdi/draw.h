#pragma once
// Pixel operations shared by the drawing functions and the text renderer.
#include "gdi/dc.h"

namespace platform::gdi {

// Applies a raster operation with `color` to the pixels of `r` (logical coordinates) inside the clip.
void PaintRect(DC* dc, const RECT& r, COLORREF color, int rop2);
// Toggles the screen DC's XOR strips (screen.cpp).
void ToggleScreenStrip(const RECT& r, COLORREF color);

}  // namespace platform::gdi
