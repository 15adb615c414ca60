#pragma once
// The reader of .x files (binary and compressed binary, 32-bit floats): frames with their
// matrices, and meshes as the hierarchy loader hands them on (vertices in file order with one
// normal and texture coordinate each, polygons split into 16-bit triangle fans).
// Every count, length and index is checked against the bytes that are there; a file that does not
// parse gives false and an error text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::xfile {

struct Material {
    std::array<float, 4> diffuse{};
    float power = 0;
    std::array<float, 3> specular{};
    std::array<float, 3> emissive{};
    std::optional<std::string> textureFile;
};

struct Mesh {
    std::optional<std::string> name;
    uint32_t vertexCount = 0;
    std::vector<float> positions;      // 3 per vertex
    std::vector<float> normals;        // 3 per vertex; empty when the file has none
    uint32_t normalCount = 0;          // as the file lists them (vertices may share one)
    std::vector<float> texcoords;      // 2 per vertex; empty when the file has none
    std::vector<uint16_t> indices;     // 3 per triangle
    std::vector<Material> materials;   // empty when the file has no material list
};

struct Frame {
    std::optional<std::string> name;
    std::array<float, 16> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<Mesh> meshes;
    std::vector<Frame> children;
};

// The top-level frames and meshes of a file, in file order.
struct Scene {
    std::vector<Frame> frames;
    std::vector<Mesh> meshes;
};

// The token stream of a file: the bytes after the header, inflated when compressed.
bool ReadTokenStream(const void* data, std::size_t size, std::vector<uint8_t>& tokens, std::string& error);

bool ReadScene(const void* data, std::size_t size, Scene& scene, std::string& error);

}  // namespace platform::xfile
