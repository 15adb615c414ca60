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
// Largest picture accepted (256 MB of pixels): a header alone must not make a reader allocate more.
constexpr uint64_t kMaxImagePixels = uint64_t{8192} * 8192;

inline bool ImageSizeAccepted(uint32_t width, uint32_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           uint64_t{width} * height <= kMaxImagePixels;
}

// What a decoder reports: success, or the reason the bytes are not an image it reads.
struct DecodeResult {
    bool ok = false;
    std::string error;
};

}  // namespace platform::d3dx9
