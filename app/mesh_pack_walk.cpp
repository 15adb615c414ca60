/*
 * Checks the mesh pack against its index group by group and hands out its files in order. In each
 * group the files lie end to end, followed by a trailer of their 32-bit sizes.
 */
#include "app/mesh_pack_walk.h"

#include <cstring>

namespace mesh_pack {

namespace {
uint32_t ReadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;  // little-endian, as the pack is stored and the machine reads it
}
}  // namespace

bool Walk(std::span<const uint8_t> index, std::span<const uint8_t> pack,
          const std::function<void(uint32_t, const uint8_t*, uint32_t)>& file) {
    if (index.size() != kIndexSize) return false;
    size_t start = 0;
    for (uint32_t group = 0; group < kGroups; ++group) {
        // Read into 64 bits so that the bounds check and the sum of sizes cannot wrap.
        const uint64_t groupSize = ReadU32(&index[8 * group]);
        const uint64_t trailerSize = ReadU32(&index[8 * group + 4]);
        if (groupSize + trailerSize > pack.size() - start || trailerSize % 4 != 0) return false;
        const uint8_t* trailer = pack.data() + start + groupSize;
        uint64_t sum = 0;
        for (uint64_t i = 0; i < trailerSize / 4; ++i) sum += ReadU32(trailer + 4 * i);
        // Sizes that add up to the group size keep every file inside its group: 60 and 40 fit a
        // 100-byte group.
        if (sum != groupSize) return false;
        const uint8_t* p = pack.data() + start;
        for (uint64_t i = 0; i < trailerSize / 4; ++i) {
            const uint32_t size = ReadU32(trailer + 4 * i);
            file(group, p, size);
            p += size;
        }
        start += groupSize + trailerSize;
    }
    return true;
}

}  // namespace mesh_pack
