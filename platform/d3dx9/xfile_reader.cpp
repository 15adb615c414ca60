/*
 * Turns the bytes of a binary .x file into frames and meshes in three stages. ReadTokenStream
 * checks the 16-byte header and yields the token bytes, either as they follow the header or
 * inflated block by block by Inflate. Tokens cuts those bytes into Token records that point into
 * the buffer, and ReadObject gathers each object's integers, floats, strings and nested objects
 * into a generic Object tree, while SkipTemplate discards template declarations. BuildFrame,
 * BuildChild and BuildMesh then interpret that tree, keeping frames, frame matrices and meshes
 * with their normals, texture coordinates and materials. Every stage reports failure by returning
 * false with a text in error.
 */
#include "xfile_reader.h"

#include <zlib.h>

#include <cstring>
#include <memory>

#include "xfile_format.h"

namespace platform::xfile {
namespace {

// Longest name or string token accepted; Tokens::Next fails on a longer one.
constexpr std::size_t kMaxNameLength = 1024;
// Far beyond any mesh of 16-bit indices; keeps a small file from inflating without bound.
constexpr uint32_t kMaxTotalSize = 64u << 20;
// Limit on ReadObject's recursion, so a deeply nested file fails with an error rather than
// recursing without bound.
constexpr int kMaxDepth = 32;
constexpr uint32_t kMaxVertices = 0xffff;  // what 16-bit indices can address

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Little-endian reads; p[3] is widened to uint32_t before the shift by 24 so its high bit does not
// land in a signed int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

bool Inflate(const uint8_t* data, std::size_t size, std::vector<uint8_t>& tokens, std::string& error) {
    // The 32-bit total size follows the header and counts the header too, so expected below is the
    // size of the inflated token stream.
    const uint32_t total = U32(data + kHeaderSize);
    if (total < kHeaderSize) return error = "total size below the header", false;
    if (total > kMaxTotalSize) return error = "file larger than 64 MiB inflated", false;
    const std::size_t expected = total - kHeaderSize;
    // The reservation is capped at 4 MiB so a large stated total allocates nothing until the
    // blocks actually deliver the bytes.
    tokens.reserve(std::min<std::size_t>(expected, std::size_t{1} << 22));

    z_stream z{};
    // A negative window size selects raw deflate with no zlib header, which is what follows each
    // "CK" signature.
    if (inflateInit2(&z, -15) != Z_OK) return error = "inflate unavailable", false;
    // Once init has succeeded, inflateEnd runs on every return path.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, inflateEnd);
    std::vector<uint8_t> block(kMaxBlockSize + 1);
    std::size_t previous = 0;  // start of the previous block's output in tokens
    for (std::size_t p = kHeaderSize + kTotalSizeBytes; p < size;) {
        if (size - p < kBlockHeaderSize) return error = "truncated block header", false;
        // inflated is the block's size after inflating; following counts the two signature bytes
        // plus the deflate data, hence the - 2 used below.
        const std::size_t inflated = U16(data + p), following = U16(data + p + 2);
        if (std::memcmp(data + p + 4, kBlockSignature, 2) != 0) return error = "block without signature", false;
        // following is tested for 2 first so following - 2 cannot wrap; the second test keeps the
        // deflate data inside the buffer.
        if (following < 2 || following - 2 > size - p - kBlockHeaderSize) return error = "truncated block", false;
        if (inflated > kMaxBlockSize) return error = "block larger than 32768 bytes", false;
        // The subtraction cannot wrap: each block passes this test before it is appended, so
        // tokens.size() never exceeds expected.
        if (inflated > expected - tokens.size()) return error = "blocks exceed the total size", false;

        // Each block is its own deflate stream but may refer back into the previous block's
        // output, given as a preset dictionary. Example: after blocks of 32768 and 1000 bytes,
        // previous is 32768 and the third block's dictionary is bytes 32768 to 33767.
        inflateReset(&z);
        if (tokens.size() > previous &&
            inflateSetDictionary(&z, tokens.data() + previous, static_cast<uInt>(tokens.size() - previous)) != Z_OK)
            return error = "dictionary refused", false;
        z.next_in = const_cast<Bytef*>(data + p + kBlockHeaderSize);
        z.avail_in = static_cast<uInt>(following - 2);
        z.next_out = block.data();
        z.avail_out = static_cast<uInt>(block.size());
        // One byte of room beyond the stated size shows a block that inflates to more.
        if (inflate(&z, Z_FINISH) != Z_STREAM_END) return error = "corrupt deflate data", false;
        // total_out counts from the last inflateReset, so it is this block's output alone.
        if (z.total_out != inflated) return error = "block inflates to another size than stated", false;
        previous = tokens.size();
        tokens.insert(tokens.end(), block.begin(), block.begin() + inflated);
        // Steps over the 6-byte block header and the deflate data: 6 + following - 2 bytes.
        p += kBlockHeaderSize + following - 2;
    }
    // Output short of the stated total fails here; output beyond it has already failed at the
    // per-block check.
    if (tokens.size() != expected) return error = "blocks fall short of the total size", false;
    return true;
}

// --- Tokens ---

struct Token {
    // One of the TokenCode values; Next rejects any other code.
    uint16_t code = 0;
    const uint8_t* payload = nullptr;  // name or string characters, list values, GUID bytes
    uint32_t count = 0;                // characters or list values
};

// Reads tokens in order from a buffer it does not own; each Token's payload points into that
// buffer, so the buffer must outlive the tokens.
class Tokens {
public:
    explicit Tokens(const std::vector<uint8_t>& bytes) : p_(bytes.data()), left_(bytes.size()) {}

    bool AtEnd() const { return left_ == 0; }

    // Reads the 2-byte code, then whatever payload that kind carries, leaving p_ on the next
    // token. Braces, separators and type keywords carry no payload.
    bool Next(Token& t, std::string& error) {
        if (left_ < 2) return error = "truncated token", false;
        t = Token{U16(p_), nullptr, 0};
        Skip(2);
        switch (t.code) {
        case kName:
        case kString:
            // Names and strings: a 32-bit character count, then that many one-byte characters.
            if (!Counted(t, 1, error)) return false;
            if (t.count > kMaxNameLength) return error = "name too long", false;
            return true;
        case kIntegerList:
        // Lists: a 32-bit count, then that many 4-byte values.
        case kFloatList: return Counted(t, 4, error);
        case kInteger: return Fixed(t, 4, error);
        case kGuid: return Fixed(t, 16, error);
        case kOpenBrace: case kCloseBrace: case kOpenParen: case kCloseParen: case kOpenBracket:
        case kCloseBracket: case kOpenAngle: case kCloseAngle: case kDot: case kComma: case kSemicolon:
        case kTemplate: case kWord: case kDword: case kFloat: case kDouble: case kChar: case kUchar:
        case kSword: case kSdword: case kVoid: case kLpstr: case kUnicode: case kCstring: case kArray:
            return true;
        default: return error = "unknown token " + std::to_string(t.code), false;
        }
    }

private:
    // Every caller checks left_ before skipping, so left_ cannot wrap below zero.
    void Skip(std::size_t n) {
        p_ += n;
        left_ -= n;
    }
    bool Fixed(Token& t, std::size_t bytes, std::string& error) {
        if (left_ < bytes) return error = "truncated token", false;
        t.payload = p_;
        t.count = 1;
        Skip(bytes);
        return true;
    }
    bool Counted(Token& t, std::size_t elementSize, std::string& error) {
        if (left_ < 4) return error = "truncated token", false;
        t.count = U32(p_);
        Skip(4);
        // Multiplied in 64 bits so a huge count cannot wrap past the check: a count of 0x40000000
        // times 4 would wrap to 0 in 32 bits.
        if (static_cast<uint64_t>(t.count) * elementSize > left_) return error = "token longer than the file", false;
        t.payload = p_;
        Skip(t.count * elementSize);
        return true;
    }

    const uint8_t* p_;
    std::size_t left_;
};

// Builds a string from a name or string token's characters; the token must carry a payload.
std::string Text(const Token& t) { return std::string(reinterpret_cast<const char*>(t.payload), t.count); }

// A data object as it lies in the file: its values by kind, in order, and its nested objects.
struct Object {
    // Template name, such as Mesh or Frame, taken from the name token that introduced the object.
    std::string type;
    std::optional<std::string> name;
    // Integers and integer lists flattened into one sequence in file order; BuildMesh indexes into
    // this flat sequence.
    std::vector<uint32_t> ints;
    // Float lists concatenated in file order, so positions, normals and coordinates are read by
    // offset.
    std::vector<float> floats;
    std::vector<std::string> strings;
    std::vector<Object> children;
};

// Consumes a template declaration up to the close brace that brings depth back to 0; the
// template's name and GUID pass through the loop uncounted.
bool SkipTemplate(Tokens& tokens, std::string& error) {
    Token t;
    int depth = 0;
    do {
        if (!tokens.Next(t, error)) return false;
        if (t.code == kOpenBrace) ++depth;
        if (t.code == kCloseBrace) --depth;
    } while (depth > 0 || t.code != kCloseBrace);
    return true;
}

// Reads an object whose template name has been read: [name] [GUID] { values and objects }.
bool ReadObject(Tokens& tokens, Object& object, int depth, std::string& error) {
    // depth counts the enclosing objects: 0 for a top-level object.
    if (depth > kMaxDepth) return error = "objects nested too deeply", false;
    Token t;
    if (!tokens.Next(t, error)) return false;
    if (t.code == kName) {
        object.name = Text(t);
        if (!tokens.Next(t, error)) return false;
    }
    // Name and GUID are both optional; when both are absent, t already holds the brace.
    if (t.code == kGuid && !tokens.Next(t, error)) return false;
    if (t.code != kOpenBrace) return error = "object without an opening brace", false;
    for (;;) {
        if (!tokens.Next(t, error)) return false;
        switch (t.code) {
        case kCloseBrace: return true;
        case kIntegerList:
        case kInteger:
            // A single integer has count 1 from Fixed, so both kinds go through the same loop.
            for (uint32_t i = 0; i < t.count; ++i) object.ints.push_back(U32(t.payload + 4 * i));
            break;
        case kFloatList: {
            const std::size_t start = object.floats.size();
            object.floats.resize(start + t.count);
            // An empty list may leave the vector without storage, and memcpy takes no null pointer.
            if (t.count > 0) std::memcpy(object.floats.data() + start, t.payload, std::size_t{t.count} * 4);
            break;
        }
        case kString: object.strings.push_back(Text(t)); break;
        // Separators and GUIDs inside a body carry nothing that is kept.
        case kSemicolon:
        case kComma:
        case kGuid: break;
        // A name token inside a body starts a nested object of that template name.
        case kName: {
            object.children.emplace_back();
            object.children.back().type = Text(t);
            if (!ReadObject(tokens, object.children.back(), depth + 1, error)) return false;
            break;
        }
        case kOpenBrace:  // a reference to another object: { name }, not followed
            do {
                if (!tokens.Next(t, error)) return false;
            } while (t.code == kName || t.code == kGuid);
            if (t.code != kCloseBrace) return error = "malformed reference", false;
            break;
        default: return error = "unexpected token in an object", false;
        }
    }
}

// --- What the objects mean ---

bool BuildMesh(const Object& object, Mesh& mesh, std::string& error) {
    mesh.name = object.name;
    const auto& ints = object.ints;
    // ints of a mesh hold the vertex count, the face count, then each face as its corner count
    // followed by its corners; floats begin with 3 coordinates per vertex.
    if (ints.size() < 2) return error = "mesh without counts", false;
    const uint32_t vertexCount = ints[0];
    if (vertexCount > kMaxVertices) return error = "mesh has more vertices than 16-bit indices reach", false;
    if (object.floats.size() < std::size_t{vertexCount} * 3) return error = "mesh vertices missing", false;
    mesh.vertexCount = vertexCount;
    mesh.positions.assign(object.floats.begin(), object.floats.begin() + std::size_t{vertexCount} * 3);

    // Faces: count, then per face its corner count and corners.
    const uint32_t faceCount = ints[1];
    std::vector<std::size_t> faceStart;  // position of each face's corner count in ints
    std::size_t at = 2;
    for (uint32_t f = 0; f < faceCount; ++f) {
        if (at >= ints.size()) return error = "mesh faces missing", false;
        const uint32_t corners = ints[at];
        if (corners < 3) return error = "face with fewer than 3 corners", false;
        // at < ints.size() here, so the subtraction cannot wrap; the test keeps every corner of
        // the face within ints.
        if (corners > ints.size() - at - 1) return error = "mesh faces missing", false;
        faceStart.push_back(at);
        for (uint32_t c = 0; c < corners; ++c)
            if (ints[at + 1 + c] >= vertexCount) return error = "face index beyond the vertices", false;
        // Each polygon becomes a fan around its first corner: a quad a b c d gives triangles a b c
        // and a c d, so n corners give n - 2 triangles. The casts keep every value, since each
        // index is below vertexCount, which is at most 0xffff.
        for (uint32_t c = 1; c + 1 < corners; ++c)
            mesh.indices.insert(mesh.indices.end(), {static_cast<uint16_t>(ints[at + 1]), static_cast<uint16_t>(ints[at + 1 + c]),
                                                     static_cast<uint16_t>(ints[at + 2 + c])});
        at += 1 + corners;
    }

    // Children are matched by template name; children of any other type are ignored.
    for (const Object& child : object.children) {
        if (child.type == "MeshNormals") {
            const auto& n = child.ints;
            if (n.size() < 2) return error = "normals without counts", false;
            const uint32_t normalCount = n[0];
            if (child.floats.size() < std::size_t{normalCount} * 3) return error = "normals missing", false;
            // MeshNormals repeats the face list with normal indices, so its face count must equal
            // the mesh's.
            if (n[1] != faceCount) return error = "normal faces differ from the mesh faces", false;
            mesh.normalCount = normalCount;
            // Normals are laid out again as one per vertex in file order. The first face corner
            // that names a vertex decides its normal; vertices no face names keep zeros.
            mesh.normals.assign(std::size_t{vertexCount} * 3, 0.0f);
            std::vector<bool> named(vertexCount, false);
            std::size_t nat = 2;
            for (uint32_t f = 0; f < faceCount; ++f) {
                const uint32_t corners = ints[faceStart[f]];
                // Each normal face must have the same corner count as the mesh face at the same
                // position, and its corners must lie within n.
                if (nat >= n.size() || n[nat] != corners || corners > n.size() - nat - 1)
                    return error = "normal faces differ from the mesh faces", false;
                for (uint32_t c = 0; c < corners; ++c) {
                    const uint32_t normal = n[nat + 1 + c], vertex = ints[faceStart[f] + 1 + c];
                    if (normal >= normalCount) return error = "normal index beyond the normals", false;
                    if (!named[vertex]) {
                        named[vertex] = true;
                        std::memcpy(&mesh.normals[std::size_t{vertex} * 3], &child.floats[std::size_t{normal} * 3], 12);
                    }
                }
                nat += 1 + corners;
            }
        } else if (child.type == "MeshTextureCoords") {
            // Exactly one coordinate pair per vertex is required, so the count must equal
            // vertexCount.
            if (child.ints.empty() || child.ints[0] != vertexCount) return error = "texture coordinates do not match the vertices", false;
            if (child.floats.size() < std::size_t{vertexCount} * 2) return error = "texture coordinates missing", false;
            mesh.texcoords.assign(child.floats.begin(), child.floats.begin() + std::size_t{vertexCount} * 2);
        } else if (child.type == "MeshMaterialList") {
            const auto& m = child.ints;
            // A material list's ints hold the material count, the face count, then one material
            // index per face.
            if (m.size() < 2 || m[1] > m.size() - 2) return error = "material list incomplete", false;
            for (std::size_t i = 2; i < 2 + std::size_t{m[1]}; ++i)
                if (m[i] >= m[0]) return error = "face material beyond the materials", false;
            for (const Object& entry : child.children) {
                if (entry.type != "Material") continue;
                // The 11 floats are diffuse RGBA, power, specular RGB and emissive RGB, copied in
                // that order below.
                if (entry.floats.size() < 11) return error = "material values missing", false;
                Material material;
                const float* v = entry.floats.data();
                std::copy(v, v + 4, material.diffuse.begin());
                material.power = v[4];
                std::copy(v + 5, v + 8, material.specular.begin());
                std::copy(v + 8, v + 11, material.emissive.begin());
                for (const Object& texture : entry.children)
                    if (texture.type == "TextureFilename" && !texture.strings.empty()) material.textureFile = texture.strings[0];
                mesh.materials.push_back(std::move(material));
            }
            // Only Material children are counted, and their number must equal the count the list
            // declares.
            if (mesh.materials.size() != m[0]) return error = "material count differs from the materials", false;
        }
    }
    return true;
}

// Declared ahead because BuildChild and BuildFrame call each other.
bool BuildFrame(const Object& object, Frame& frame, std::string& error);

// Frames and meshes, in a frame or at the top of the file; other objects are not read.
bool BuildChild(const Object& child, std::vector<Frame>& frames, std::vector<Mesh>& meshes, std::string& error) {
    if (child.type == "Frame") {
        frames.emplace_back();
        return BuildFrame(child, frames.back(), error);
    }
    if (child.type == "Mesh") {
        meshes.emplace_back();
        return BuildMesh(child, meshes.back(), error);
    }
    // Other types are skipped without error.
    return true;
}

bool BuildFrame(const Object& object, Frame& frame, std::string& error) {
    frame.name = object.name;
    for (const Object& child : object.children) {
        // The 16 floats are copied as they lie; a frame without this child keeps the identity
        // matrix from Frame's initialiser.
        if (child.type == "FrameTransformMatrix") {
            if (child.floats.size() < 16) return error = "frame matrix incomplete", false;
            std::copy(child.floats.begin(), child.floats.begin() + 16, frame.matrix.begin());
        } else if (!BuildChild(child, frame.children, frame.meshes, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ReadTokenStream(const void* data, std::size_t size, std::vector<uint8_t>& tokens, std::string& error) {
    // Cleared first so the result never mixes with bytes from an earlier call.
    tokens.clear();
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < kHeaderSize) return error = "shorter than the header", false;
    // Compares a 4-byte header field at offset; size was checked to be at least 16, so every
    // offset up to 12 is in range.
    auto field = [&](std::size_t offset, const char* text) { return std::memcmp(bytes + offset, text, 4) == 0; };
    // Header layout: magic at 0, version at 4 (0303 or 0302 accepted), format at 8, float size at
    // 12.
    if (!field(0, kMagic) || !(field(4, kVersion) || field(4, "0302")) || !field(12, kFloatSize32))
        return error = "not a binary .x file with 32-bit floats", false;
    if (field(8, kFormatBinary)) {
        // Uncompressed: the token stream is every byte after the header.
        tokens.assign(bytes + kHeaderSize, bytes + size);
        return true;
    }
    if (!field(8, kFormatCompressed)) return error = "unsupported .x format", false;
    // Inflate reads the 4-byte total size that follows the header, so those bytes must be present.
    if (size < kHeaderSize + kTotalSizeBytes) return error = "compressed file without its size", false;
    return Inflate(bytes, size, tokens, error);
}

bool ReadScene(const void* data, std::size_t size, Scene& scene, std::string& error) {
    // Reset first; a failure returns with whatever frames and meshes were built before the error.
    scene = Scene{};
    std::vector<uint8_t> bytes;
    if (!ReadTokenStream(data, size, bytes, error)) return false;
    // tokens points into bytes, which lives for the whole loop.
    Tokens tokens(bytes);
    while (!tokens.AtEnd()) {
        Token t;
        if (!tokens.Next(t, error)) return false;
        // Templates only declare layouts, which the reader does not use, so they are skipped.
        if (t.code == kTemplate) {
            if (!SkipTemplate(tokens, error)) return false;
            continue;
        }
        if (t.code != kName) return error = "expected a template or an object", false;
        Object object;
        object.type = Text(t);
        // Each top-level object is read whole into a tree, then built; only Frame and Mesh objects
        // add anything to the scene.
        if (!ReadObject(tokens, object, 0, error) || !BuildChild(object, scene.frames, scene.meshes, error)) return false;
    }
    return true;
}

}  // namespace platform::xfile
