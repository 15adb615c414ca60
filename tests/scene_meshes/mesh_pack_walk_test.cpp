// The walk over the mesh pack hands on nothing from an index that does not match the pack.
#include "app/mesh_pack_walk.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace {

void Append(std::vector<uint8_t>& bytes, uint32_t value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + 4);
}

// Nine groups of two files each, group g's files g + 1 and 3 bytes long, each group followed by
// its trailer of sizes.
struct SmallPack {
    SmallPack() {
        for (uint32_t g = 0; g < mesh_pack::kGroups; ++g) {
            const uint32_t sizes[2] = {g + 1, 3};
            for (uint32_t size : sizes) pack.insert(pack.end(), size, static_cast<uint8_t>('a' + g));
            for (uint32_t size : sizes) Append(pack, size);
            Append(index, sizes[0] + sizes[1]);
            Append(index, 8);
        }
    }
    std::vector<uint8_t> index, pack;
};

TEST(MeshPackWalk, HandsOnEveryFileOnlyWhenTheIndexMatchesThePack) {
    struct Case {
        const char* what;
        void (*spoil)(SmallPack&);
        size_t cut;  // bytes the pack ends short of its index
        bool walked;
        size_t files;  // handed on before the walk stopped
    };
    const Case cases[] = {
        {"a matching index", [](SmallPack&) {}, 0, true, 18},
        {"a 71-byte index", [](SmallPack& p) { p.index.pop_back(); }, 0, false, 0},
        {"a trailer whose sizes do not add up to its group",
         [](SmallPack& p) {
             p.pack[1 + 3] = 2;  // group 0 holds 1 + 3 bytes; its trailer says 2 + 3
         },
         0, false, 0},
        {"a trailer past its group in a later group",
         [](SmallPack& p) {
             const size_t group3 = (1 + 3 + 8) + (2 + 3 + 8) + (3 + 3 + 8);
             p.pack[group3 + 4 + 3] = 200;  // group 3's first file, 4 bytes, says 200
         },
         0, false, 6},
        // The bytes past the end are there, and right, but not part of the pack.
        {"a group running past the pack", [](SmallPack&) {}, 8 + 2, false, 16},
        {"a trailer running past the pack", [](SmallPack&) {}, 4, false, 16},
    };
    for (const Case& c : cases) {
        SmallPack p;
        c.spoil(p);
        std::vector<std::string> files;
        const std::span<const uint8_t> pack(p.pack.data(), p.pack.size() - c.cut);
        const bool walked = mesh_pack::Walk(p.index, pack, [&](uint32_t group, const uint8_t* data, uint32_t size) {
            files.emplace_back(reinterpret_cast<const char*>(data), size);
            EXPECT_EQ(files.back(), std::string(size, static_cast<char>('a' + group))) << c.what;
        });
        EXPECT_EQ(walked, c.walked) << c.what;
        EXPECT_EQ(files.size(), c.files) << c.what;
    }
}

}  // namespace
