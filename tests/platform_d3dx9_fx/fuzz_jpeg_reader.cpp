// Any bytes: the JPEG reader either decodes them to an image within the size caps or refuses them.
#include <cstdlib>

#include "d3dx9/jpeg_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::d3dx9::DecodedImage image;
    if (platform::d3dx9::DecodeJpeg(data, size, image).ok &&
        (!platform::d3dx9::ImageSizeAccepted(image.width, image.height) ||
         image.pixels.size() != size_t{image.width} * image.height))
        std::abort();
    return 0;
}
