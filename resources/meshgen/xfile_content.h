#pragma once
// What one generated .x file holds: frames under the root, each with a matrix and optionally a mesh.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace meshgen {

struct Vec2 {
    double u, v;
};
struct Vec3 {
    double x, y, z;
};

using Matrix = std::array<float, 16>;  // row-major, row vectors, translation in 12..14
Matrix Identity();
Matrix Translation(const Vec3& t);

struct Material {
    std::array<float, 4> diffuse;
    float power;
    std::array<float, 3> specular;
    std::array<float, 3> emissive;
    std::optional<std::string> name;
    std::optional<std::string> textureFile;
};

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<std::vector<uint32_t>> faces;        // corner vertex indices
    std::vector<Vec3> normals;                        // empty: no MeshNormals object
    std::vector<std::vector<uint32_t>> normalFaces;  // corner normal indices, same shape as faces
    std::vector<Vec2> texcoords;                      // empty: no MeshTextureCoords object
    std::vector<Material> materials;                  // empty: no MeshMaterialList object
    std::vector<uint32_t> duplicateOf;                // VertexDuplicationIndices; empty: none
    uint32_t originalVertices = 0;
};

struct Frame {
    std::optional<std::string> name;
    Matrix matrix;
    std::optional<Mesh> mesh;
    std::vector<Frame> children;
};

}  // namespace meshgen
