#pragma once
// The walk over the mesh pack: nine groups of files, each followed by a trailer of their sizes,
// with the index giving each group's and trailer's byte size.
#include <cstdint>
#include <functional>
#include <span>

namespace mesh_pack {

inline constexpr uint32_t kGroups = 9;
inline constexpr uint32_t kIndexSize = kGroups * 8;

// Hands every file, in order, to `file`(group, data, size). Stops at the first index entry or
// trailer that does not match the pack and returns false; what was handed on before stays.
bool Walk(std::span<const uint8_t> index, std::span<const uint8_t> pack,
          const std::function<void(uint32_t group, const uint8_t* data, uint32_t size)>& file);

}  // namespace mesh_pack
