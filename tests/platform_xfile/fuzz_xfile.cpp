// Any bytes given to the .x reader give a scene or an error, never a crash or a read out of bounds.
#include <cstddef>
#include <cstdint>

#include "d3dx9/xfile_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::xfile::Scene scene;
    std::string error;
    platform::xfile::ReadScene(data, size, scene, error);
    return 0;
}
