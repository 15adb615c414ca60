#pragma once
// Windows bitmap files: BITMAPFILEHEADER + BITMAPINFOHEADER (or a later, longer info header),
// uncompressed, 8 bits with a palette, 24 or 32 bits; bottom-up or top-down rows.
#include "d3dx9/texture_image.h"

namespace platform::d3dx9 {

bool LooksLikeBmp(const uint8_t* data, size_t size);
DecodeResult DecodeBmp(const uint8_t* data, size_t size, DecodedImage& out);

}  // namespace platform::d3dx9
