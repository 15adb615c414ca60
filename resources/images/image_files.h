#pragma once
// The stored forms of the generated images.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace images {

struct Rgb {
    uint8_t r, g, b;
};

// An 8-bit palettised picture: one palette index a pixel, rows from the top.
struct IndexedImage {
    int width = 0, height = 0;
    std::array<Rgb, 256> palette{};
    std::vector<uint8_t> indices;
};

// A true-colour picture, rows from the top.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
};

// BITMAPFILEHEADER + BITMAPINFOHEADER, 256-entry palette, pixel data at byte 1078, bottom-up rows.
bool WriteBmp8(const std::string& path, const IndexedImage& image);
// Baseline JFIF, YCbCr 4:2:0, a restart marker every 16 MCUs.
bool WriteJpeg(const std::string& path, const RgbImage& image, int quality);

}  // namespace images
