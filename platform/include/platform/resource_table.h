#pragma once
// The program's resource table: what a resource compiler links into a Windows image. The
// program's own resource script registers its entries here; FindResourceA and friends read them.
#include <cstddef>

namespace platform {

// A custom binary resource (type by name, integer id), registered by a static object.
class EmbeddedResource {
public:
    EmbeddedResource(const char* typeName, unsigned id, const void* data, std::size_t size);
};

}  // namespace platform
