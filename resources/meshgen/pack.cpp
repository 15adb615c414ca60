/*
 * Builds the scene tree for each keyframe and packs the compressed files. KeyframeFile hangs the
 * shared scene frames under SCENE_ROOT, then appends the group's own shape or joints. BuildPack
 * writes each group's ten files back to back into data, followed by a trailer of their sizes as
 * little-endian 32-bit words. It then records the group's byte total and trailer size in index.
 * files keeps every compressed file in the same order.
 */
#include "pack.h"

#include "pulse.h"
#include "shapes.h"
#include "xfile_writer.h"

namespace meshgen {
namespace {

Frame MeshFrame(std::string name, Mesh mesh) {
    return {std::move(name), Identity(), std::move(mesh), {}};
}

// Frames every file carries before its own: the ground and four cameras, looked up by nobody.
std::vector<Frame> SceneFrames() {
    auto camera = [](const char* name, Vec3 at) { return Frame{name, Translation(at), {}, {}}; };
    Frame ground{"groundPlane_transform", Identity(), {}, {}};
    // Diagonal entries 0 and 10 scale x and z by 12, leaving y at 1.
    ground.matrix[0] = ground.matrix[10] = 12;
    return {ground, camera("persp", {28, 21, 28}), camera("top", {0, 100, 0}), camera("front", {0, 0, 100}),
            camera("side", {100, 0, 0})};
}

void Append(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

Frame KeyframeFile(int group, int k) {
    Frame root{"SCENE_ROOT", Identity(), {}, SceneFrames()};
    auto& own = root.children;
    switch (group) {
    case 0: own.push_back(MeshFrame("polySurface1", BellMesh(k))); break;
    case 1: for (Frame& j : RimJoints(k)) own.push_back(std::move(j)); break;
    case 2: own.push_back(MeshFrame("polySurface1", InnerBellMesh(k))); break;
    case 3: for (Frame& j : ArmJoints(k)) own.push_back(std::move(j)); break;
    case 4: own.push_back(MeshFrame("nurbsToPoly1", RimRingMesh(k))); break;
    // Groups 5 to 8 become strips 0 to 3, named nurbsToPoly5 to nurbsToPoly8.
    default: own.push_back(MeshFrame("nurbsToPoly" + std::to_string(group), StripMesh(k, group - 5))); break;
    }
    return root;
}

Pack BuildPack() {
    Pack pack;
    for (int g = 0; g < kGroups; ++g) {
        std::vector<uint8_t> trailer;
        uint32_t groupSize = 0;
        for (int k = 0; k < kKeyframes; ++k) {
            std::vector<uint8_t> file = Compress(WriteTokenStream(KeyframeFile(g, k)));
            pack.data.insert(pack.data.end(), file.begin(), file.end());
            groupSize += static_cast<uint32_t>(file.size());
            Append(trailer, static_cast<uint32_t>(file.size()));
            pack.files.push_back(std::move(file));
        }
        pack.data.insert(pack.data.end(), trailer.begin(), trailer.end());
        Append(pack.index, groupSize);
        // The trailer size is always 4 bytes times kKeyframes, 40.
        Append(pack.index, static_cast<uint32_t>(trailer.size()));
    }
    return pack;
}

}  // namespace meshgen
