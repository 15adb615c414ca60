#pragma once
// The pixels GDI draws into: one per top-level window, covering its whole window rectangle.
#include <cstdint>
#include <vector>

#include "gdi/region.h"

namespace platform::gdi {

struct Canvas {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // top-down, COLORREF layout (0x00BBGGRR)
    bool dirty = false;            // drawn into since it was last shown
    int paints = 0;                // completed GDI paints shown (frame capture counts them)

    // Keeps the top-left content; new pixels are black.
    void Resize(int w, int h);
    void Fill(const RECT& r, COLORREF color);
};

}  // namespace platform::gdi
