#pragma once
// What GDI has drawn into a top-level window (its frame included), read once and looked up by
// pixel.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/testing.h"

struct WindowPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    bool Read(HWND window) { return platform::testing::ReadWindowPixels(window, &width, &height, &pixels); }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
