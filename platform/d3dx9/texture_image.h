#pragma once
// A decoded picture, before it becomes a texture: rows from the top, one D3DCOLOR (0xAARRGGBB) a pixel.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::d3dx9 {

struct DecodedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;  // width * height, row-major, top row first
};

// Largest side accepted from a file: far above any texture the device takes, small enough that
// width * height * 4 cannot overflow.
constexpr uint32_t kMaxImageSide = 16384;

// What a decoder reports: success, or the reason the bytes are not an image it reads.
struct DecodeResult {
    bool ok = false;
    std::string error;
};

}  // namespace platform::d3dx9
