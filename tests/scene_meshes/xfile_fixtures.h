#pragma once
// Small .x files for the loader's and the sets' edge cases, written by the pack's own writer.
#include <cstdint>
#include <vector>

#include "xfile_writer.h"

namespace fixtures {

// A unit quad (two triangles) with normals, texture coordinates and one grey material.
inline meshgen::Mesh Quad(const char* name = "quad") {
    meshgen::Mesh m;
    m.name = name;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    m.faces = {{0, 1, 2, 3}};
    m.normals = {{0, 1, 0}};
    m.normalFaces = {{0, 0, 0, 0}};
    m.texcoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.materials = {{{0.4f, 0.4f, 0.4f, 1}, 0, {0.4f, 0.4f, 0.4f}, {0, 0, 0}, "grey", {}}};
    return m;
}

inline std::vector<uint8_t> File(const meshgen::Frame& root) { return meshgen::Compress(meshgen::WriteTokenStream(root)); }

inline meshgen::Frame Joint(const char* name, meshgen::Vec3 at) { return {name, meshgen::Translation(at), {}, {}}; }

}  // namespace fixtures
