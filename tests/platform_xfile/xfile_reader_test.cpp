/*
 * Tests the .x reader. Scenes from the test writer are read back, in compressed and uncompressed
 * form, into frames, meshes and materials, and a large compressed stream is inflated back to its
 * exact tokens. Damaged framing and hand-built token streams must be refused with an error text.
 * `Stream` appends raw token codes, `TriangleFile` wraps a one-triangle mesh in a frame with extra
 * tokens spliced in, and `ExpectRefused` checks both the false return and a non-empty error.
 */
#include "d3dx9/xfile_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "d3dx9/xfile_format.h"
#include "xfile_writer.h"

namespace {

using platform::xfile::ReadScene;
using platform::xfile::ReadTokenStream;
using platform::xfile::Scene;

// The values are the ones the first test checks back: diffuse blue 0.6, power 2, specular green
// 0.2, emissive blue 0.5.
meshgen::Material Grey(std::optional<std::string> texture = {}) {
    return {{0.4f, 0.5f, 0.6f, 1}, 2, {0.1f, 0.2f, 0.3f}, {0, 0, 0.5f}, "grey", texture};
}

// A frame holding a quad and a pentagon over six vertices, under a named root with a child.
meshgen::Frame SmallScene() {
    meshgen::Mesh mesh;
    mesh.name = "shape";
    // Vertex i sits at (i, 10i, 100i), so vertex 5's z is 500, the value checked at positions[3 *
    // 5 + 2].
    for (int i = 0; i < 6; ++i) mesh.positions.push_back({double(i), double(i * 10), double(i * 100)});
    mesh.faces = {{0, 1, 2, 3}, {0, 3, 4, 5, 1}};
    mesh.normals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Per-corner normal indices. The quad's corners 0,1,2,3 take normals 0,1,1,2, and the
    // pentagon's corners 0,3,4,5,1 take 0,2,0,0,1. Vertices 4 and 5 first appear in the pentagon,
    // so both get normal 0, which is (1,0,0).
    mesh.normalFaces = {{0, 1, 1, 2}, {0, 2, 0, 0, 1}};
    // Vertex i gets (0.1i, 1 - 0.1i): six vertices give 12 floats, and texcoords[10] is vertex 5's
    // u, 0.5.
    for (int i = 0; i < 6; ++i) mesh.texcoords.push_back({i * 0.1, 1 - i * 0.1});
    mesh.materials = {Grey("wood.bmp")};
    // The translation (1, 2, 3) comes back as matrix[12] == 1 and matrix[14] == 3.
    meshgen::Frame child{"child", meshgen::Translation({1, 2, 3}), mesh, {}};
    // A frame with no name, mesh or children must still read back, with its name as nullopt.
    meshgen::Frame unnamed{std::nullopt, meshgen::Identity(), {}, {}};
    return {"root", meshgen::Identity(), {}, {child, unnamed}};
}

// A failed read is recorded as a test failure with its error, but the scene is still returned, so
// the callers' ASSERT_EQ on sizes stops them before any indexing.
Scene Read(const std::vector<uint8_t>& file) {
    Scene scene;
    std::string error;
    EXPECT_TRUE(ReadScene(file.data(), file.size(), scene, error)) << error;
    return scene;
}

TEST(XFileReader, ReadsFramesMeshesAndMaterialsInBothFormats) {
    const std::vector<uint8_t> tokens = meshgen::WriteTokenStream(SmallScene());
    // The same token stream is wrapped both ways, and both must yield the same scene.
    for (const auto& file : {meshgen::Compress(tokens), meshgen::Uncompressed(tokens)}) {
        const Scene scene = Read(file);
        ASSERT_EQ(scene.frames.size(), 1u);
        const auto& root = scene.frames[0];
        EXPECT_EQ(root.name, "root");
        ASSERT_EQ(root.children.size(), 2u);
        EXPECT_EQ(root.children[1].name, std::nullopt);
        const auto& child = root.children[0];
        EXPECT_EQ(child.name, "child");
        EXPECT_EQ(child.matrix[12], 1);
        EXPECT_EQ(child.matrix[14], 3);
        ASSERT_EQ(child.meshes.size(), 1u);
        const auto& mesh = child.meshes[0];
        EXPECT_EQ(mesh.name, "shape");
        EXPECT_EQ(mesh.vertexCount, 6u);
        // Fans: the quad gives two triangles, the pentagon three, all from their first corner.
        EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 1}));
        // Each vertex takes the normal its first corner names.
        const std::vector<float> normals{1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0};
        // Compared exactly, since every component is 0 or 1.
        EXPECT_EQ(mesh.normals, normals);
        ASSERT_EQ(mesh.texcoords.size(), 12u);
        EXPECT_FLOAT_EQ(mesh.texcoords[10], 0.5f);
        EXPECT_EQ(mesh.positions[3 * 5 + 2], 500);
        ASSERT_EQ(mesh.materials.size(), 1u);
        EXPECT_FLOAT_EQ(mesh.materials[0].diffuse[2], 0.6f);
        EXPECT_FLOAT_EQ(mesh.materials[0].power, 2);
        EXPECT_FLOAT_EQ(mesh.materials[0].specular[1], 0.2f);
        EXPECT_FLOAT_EQ(mesh.materials[0].emissive[2], 0.5f);
        EXPECT_EQ(mesh.materials[0].textureFile, "wood.bmp");
    }
}

TEST(XFileReader, LaterBlocksInflateWithThePreviousBlockAsDictionary) {
    // A mesh of repeated vertices: the second block is mostly matches into the first.
    meshgen::Mesh mesh;
    mesh.name = "big";
    // Positions cycle through only 7 x values, so the token stream repeats heavily.
    for (int i = 0; i < 3000; ++i) mesh.positions.push_back({double(i % 7), 1, 2});
    // i runs 0, 3, …, 2997, giving 1000 triangles and so 3000 indices.
    for (uint32_t i = 0; i + 2 < 3000; i += 3) mesh.faces.push_back({i, i + 1, i + 2});
    const std::vector<uint8_t> tokens = meshgen::WriteTokenStream({"root", meshgen::Identity(), mesh, {}});
    // The stream must exceed 32768 bytes, the largest block the reader accepts, so the file holds
    // at least two blocks.
    ASSERT_GT(tokens.size(), 32768u);
    const std::vector<uint8_t> file = meshgen::Compress(tokens);
    std::vector<uint8_t> back;
    std::string error;
    // The inflated tokens must equal the written ones byte for byte, across the block boundary.
    ASSERT_TRUE(ReadTokenStream(file.data(), file.size(), back, error)) << error;
    EXPECT_EQ(back, tokens);
    EXPECT_EQ(Read(file).frames[0].meshes[0].indices.size(), 3000u);
}

// --- Files that do not parse ---

std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, std::size_t at, std::vector<uint8_t> with) {
    // Overwrites in place with no bounds check, so at + with.size() must stay within bytes.
    std::memcpy(bytes.data() + at, with.data(), with.size());
    return bytes;
}

// A refusal needs both a false return and an error message.
void ExpectRefused(const std::vector<uint8_t>& file, const char* what) {
    Scene scene;
    std::string error;
    EXPECT_FALSE(ReadScene(file.data(), file.size(), scene, error)) << what;
    EXPECT_FALSE(error.empty()) << what;
}

TEST(XFileReader, RefusesBrokenFraming) {
    const std::vector<uint8_t> file = meshgen::Compress(meshgen::WriteTokenStream(SmallScene()));
    // The 16-bit little-endian total at offset 16. One more than it claims bytes the blocks do not
    // hold.
    const uint32_t total = file[16] | file[17] << 8;
    const std::vector<uint8_t> moreTotal = {uint8_t(total + 1), uint8_t((total + 1) >> 8)};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"magic", Patched(file, 0, {'x', 'o', 'g'})},
        {"float size", Patched(file, 12, {'0', '0', '6', '4'})},
        {"format", Patched(file, 8, {'t', 'x', 't', ' '})},
        {"total larger than the blocks", Patched(file, 16, moreTotal)},
        {"total below the header", Patched(file, 16, {8, 0, 0, 0})},
        {"signature", Patched(file, 24, {'C', 'J'})},
        {"stated block size", Patched(file, 20, {uint8_t(file[20] - 1)})},
        {"block above 32768", Patched(file, 20, {0x01, 0x80})},
        {"deflate data", Patched(file, 30, {0xff, 0xff, 0xff, 0xff})},
        {"header only", std::vector<uint8_t>(file.begin(), file.begin() + 18)},
    };
    // The cases patch the magic at offset 0, the format at 8, the float size at 12, the total at
    // 16, the block size at 20, the signature at 24 and deflate data from 30.
    for (const Case& c : cases) ExpectRefused(c.bytes, c.what);
    // Every cut short of the whole file fails cleanly.
    for (std::size_t n = 0; n < file.size(); ++n) ExpectRefused({file.begin(), file.begin() + n}, "truncated");
}

// Hand-made token streams, for what a writer of valid files cannot produce.
struct Stream {
    std::vector<uint8_t> bytes;
    // Values go out in host byte order through Raw, so the stream's multi-byte fields depend on
    // the machine.
    Stream& Code(uint16_t c) { return Raw(&c, 2); }
    Stream& U32(uint32_t v) { return Raw(&v, 4); }
    // Token code, a 32-bit length, then the characters with no terminator.
    Stream& Name(const std::string& n) { return Code(platform::xfile::kName).U32(uint32_t(n.size())).Raw(n.data(), n.size()); }
    // Token code, a 32-bit count, then each value as 4 bytes.
    Stream& Ints(std::vector<uint32_t> v) {
        Code(platform::xfile::kIntegerList).U32(uint32_t(v.size()));
        return Raw(v.data(), 4 * v.size());
    }
    Stream& Floats(std::vector<float> v) {
        Code(platform::xfile::kFloatList).U32(uint32_t(v.size()));
        return Raw(v.data(), 4 * v.size());
    }
    // A template's type name followed by an open brace, closed later by Close.
    Stream& Open(const std::string& type) { return Name(type).Code(platform::xfile::kOpenBrace); }
    Stream& Close() { return Code(platform::xfile::kCloseBrace); }
    Stream& Raw(const void* p, std::size_t n) {
        bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        return *this;
    }
    // Wraps the tokens in the uncompressed file form.
    std::vector<uint8_t> File() const { return meshgen::Uncompressed(bytes); }
};

// A triangle mesh in a frame, with an extra child object or values spliced in by `body`.
template <class Body>
std::vector<uint8_t> TriangleFile(uint32_t vertices, std::vector<uint32_t> faces, Body body) {
    Stream s;
    // The vertex count is an integer list, followed by three 1.0 floats per vertex and then the
    // faces list as given. The faces list {1, 3, 0, 1, 2} means one face of three corners: 0, 1,
    // 2.
    s.Open("Frame").Open("Mesh").Ints({vertices}).Floats(std::vector<float>(3 * vertices, 1.0f)).Ints(faces);
    body(s);
    return s.Close().Close().File();
}

// An empty list is no values (a sanitizer once saw a null pointer handed to memcpy here).
TEST(XFileReader, ReadsAnEmptyFloatList) {
    // Floats({}) writes a count of 0 and no values; an empty vector's data() may be null.
    const Scene scene = Read(Stream().Open("Frame").Floats({}).Close().File());
    EXPECT_EQ(scene.frames.size(), 1u);
}

TEST(XFileReader, RefusesCountsAndIndicesBeyondTheData) {
    auto nothing = [](Stream&) {};
    // The base file must parse, so each refusal below comes from its one change alone.
    ASSERT_TRUE([&] {
        Scene scene;
        std::string error;
        const auto file = TriangleFile(3, {1, 3, 0, 1, 2}, nothing);
        return ReadScene(file.data(), file.size(), scene, error);
    }()) << "the base case parses";

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"face index beyond the vertices", TriangleFile(3, {1, 3, 0, 1, 3}, nothing)},
        {"face with two corners", TriangleFile(3, {1, 2, 0, 1}, nothing)},
        {"more faces than listed", TriangleFile(3, {2, 3, 0, 1, 2}, nothing)},
        {"corner count past the list", TriangleFile(3, {1, 9, 0, 1, 2}, nothing)},
        {"normal faces differ", TriangleFile(3, {1, 3, 0, 1, 2}, [](Stream& s) {
             // One face of four corners, against the mesh's three-corner face.
             s.Open("MeshNormals").Ints({1}).Floats({0, 1, 0}).Ints({1, 4, 0, 0, 0, 0}).Close();
         })},
        {"normal index beyond the normals", TriangleFile(3, {1, 3, 0, 1, 2}, [](Stream& s) {
             // The face names normal 1, but only one normal exists.
             s.Open("MeshNormals").Ints({1}).Floats({0, 1, 0}).Ints({1, 3, 0, 0, 1}).Close();
         })},
        {"texture coordinates for fewer vertices", TriangleFile(3, {1, 3, 0, 1, 2}, [](Stream& s) {
             // Two coordinate pairs for a mesh of three vertices.
             s.Open("MeshTextureCoords").Ints({2}).Floats({0, 0, 1, 1}).Close();
         })},
        {"material index beyond the materials", TriangleFile(3, {1, 3, 0, 1, 2}, [](Stream& s) {
             // One material, one face, and that face's material index is 1, out of range.
             s.Open("MeshMaterialList").Ints({1, 1, 1}).Open("Material").Floats(std::vector<float>(11, 0)).Close().Close();
         })},
        {"fewer materials than listed", TriangleFile(3, {1, 3, 0, 1, 2}, [](Stream& s) {
             // Two materials are counted, but only one Material object follows.
             s.Open("MeshMaterialList").Ints({2, 1, 0}).Open("Material").Floats(std::vector<float>(11, 0)).Close().Close();
         })},
        {"vertices beyond 16-bit indices", TriangleFile(70000, {1, 3, 0, 1, 2}, nothing)},
        {"list count overflowing 32 bits", Stream().Open("Frame").Code(platform::xfile::kIntegerList).U32(0x40000001).U32(7).Close().File()},
        {"name longer than the file", Stream().Code(platform::xfile::kName).U32(1000).File()},
        {"name too long", Stream().Name(std::string(5000, 'a')).Code(platform::xfile::kOpenBrace).Close().File()},
        {"unknown token", Stream().Open("Frame").Code(99).Close().File()},
        {"unclosed object", Stream().Open("Frame").Open("Frame").File()},
        {"matrix of 15 values", Stream().Open("Frame").Open("FrameTransformMatrix").Floats(std::vector<float>(15, 0)).Close().Close().File()},
    };
    // The cases also cover a vertex count above 65535, a list count whose 4-byte size overflows 32
    // bits, and a name length past the file's end.
    for (const Case& c : cases) ExpectRefused(c.bytes, c.what);

    // 200 balanced nested frames must still be refused, since the reader limits depth.
    Stream deep;
    for (int i = 0; i < 200; ++i) deep.Open("Frame");
    for (int i = 0; i < 200; ++i) deep.Close();
    ExpectRefused(deep.File(), "nesting too deep");
}

}  // namespace
