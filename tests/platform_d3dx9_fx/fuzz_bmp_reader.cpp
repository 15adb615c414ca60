// Any bytes: the BMP reader either decodes them to width x height pixels or refuses them.
#include <cstdlib>

#include "d3dx9/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::d3dx9::DecodedImage image;
    if (platform::d3dx9::DecodeBmp(data, size, image).ok &&
        image.pixels.size() != size_t{image.width} * image.height)
        std::abort();
    return 0;
}
