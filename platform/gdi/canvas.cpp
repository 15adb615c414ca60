/*
 * Keeps a canvas's pixel buffer in step with its size and fills rectangles in canvas pixels; both
 * walk whole rows at the canvas's width stride, and only a write that touches pixels sets dirty.
 */
#include "gdi/canvas.h"

#include <algorithm>

namespace platform::gdi {

void Canvas::Resize(int w, int h) {
    w = std::max(0, w);
    h = std::max(0, h);
    if (w == width && h == height) return;
    // The allocator hands out zeroed memory, so every pixel outside the copied block starts black.
    decltype(pixels) next(static_cast<size_t>(w) * h);
    for (int y = 0; y < std::min(h, height); ++y)
        std::copy_n(pixels.begin() + static_cast<long>(y) * width, std::min(w, width), next.begin() + static_cast<long>(y) * w);
    pixels = std::move(next);
    width = w;
    height = h;
}

void Canvas::Fill(const RECT& r, COLORREF color) {
    RECT c = Intersection(r, RECT{0, 0, width, height});
    for (int y = c.top; y < c.bottom; ++y)
        std::fill_n(pixels.begin() + static_cast<long>(y) * width + c.left, c.right - c.left, color & 0xFFFFFF);
    if (!Empty(c)) dirty = true;
}

}  // namespace platform::gdi
