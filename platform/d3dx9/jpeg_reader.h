#pragma once
// JPEG files (JFIF or plain), decoded with libjpeg to opaque RGB.
#include "d3dx9/texture_image.h"

namespace platform::d3dx9 {

bool LooksLikeJpeg(const uint8_t* data, size_t size);
DecodeResult DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out);

}  // namespace platform::d3dx9
