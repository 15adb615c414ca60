/*
 * Serializes a Frame tree into the binary .x token stream and wraps it as a whole file.
 * WriteTokenStream runs WriteTemplates and then WriteFrame, which recurses through child frames
 * and calls WriteMesh, all appending to one TokenWriter's byte vector in the host's byte order.
 * Uncompressed or Compress then puts Header in front. Compress needs the whole token stream first,
 * because the header records its total size and each block is primed with the one before it.
 */
#include "xfile_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "d3dx9/xfile_format.h"

namespace meshgen {

Matrix Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// The doubles are narrowed to float in slots 12..14, where the row-vector layout keeps
// translation; (1, 2, 3) gives m[12]=1, m[13]=2, m[14]=3.
Matrix Translation(const Vec3& t) {
    Matrix m = Identity();
    m[12] = static_cast<float>(t.x);
    m[13] = static_cast<float>(t.y);
    m[14] = static_cast<float>(t.z);
    return m;
}

namespace {

namespace x = platform::xfile;

// Every token is a 2-byte code followed by its payload; counts and lengths are 4 bytes each.
class TokenWriter {
public:
    std::vector<uint8_t> bytes;

    void Token(uint16_t code) { Raw(&code, 2); }
    // The characters follow the length with no terminator.
    void Name(std::string_view name) {
        Token(x::kName);
        U32(static_cast<uint32_t>(name.size()));
        Raw(name.data(), name.size());
    }
    void String(std::string_view text) {
        Token(x::kString);
        U32(static_cast<uint32_t>(text.size()));
        Raw(text.data(), text.size());
        Token(x::kSemicolon);
    }
    // Written as d1 in 4 bytes, d2 and d3 in 2 each, then the 8 bytes of d4.
    void Guid(uint32_t d1, uint16_t d2, uint16_t d3, std::array<uint8_t, 8> d4) {
        Token(x::kGuid);
        U32(d1);
        Raw(&d2, 2);
        Raw(&d3, 2);
        Raw(d4.data(), 8);
    }
    // {7} comes out as 10 bytes: the code, a count of 1, then 7.
    void Ints(const std::vector<uint32_t>& values) {
        Token(x::kIntegerList);
        U32(static_cast<uint32_t>(values.size()));
        for (uint32_t v : values) U32(v);
    }
    // Copies the floats in a single block of 4 bytes each, after their count.
    void Floats(const std::vector<float>& values) {
        Token(x::kFloatList);
        U32(static_cast<uint32_t>(values.size()));
        Raw(values.data(), values.size() * 4);
    }
    // Each Open must be matched by a Close, or the braces of the stream are unbalanced.
    void Open(std::string_view type, const std::optional<std::string>& name = std::nullopt) {
        Name(type);
        if (name) Name(*name);
        Token(x::kOpenBrace);
    }
    void Close() { Token(x::kCloseBrace); }

    // A template member: type token (or template name), member name, optional array dimension.
    void Member(uint16_t type, std::string_view name) {
        Token(type);
        Name(name);
        Token(x::kSemicolon);
    }
    void ArrayMember(uint16_t type, std::string_view name, std::string_view dimension) {
        Token(x::kArray);
        Token(type);
        Name(name);
        Token(x::kOpenBracket);
        Name(dimension);
        Token(x::kCloseBracket);
        Token(x::kSemicolon);
    }

private:
    void U32(uint32_t v) { Raw(&v, 4); }
    // The vector grows first and the new bytes are copied onto its old end, so earlier output
    // never moves relative to the start.
    void Raw(const void* p, std::size_t n) {
        const std::size_t end = bytes.size();
        bytes.resize(end + n);
        std::memcpy(bytes.data() + end, p, n);
    }
};

// Declares the templates with their GUIDs before any data object can use them.
void WriteTemplates(TokenWriter& w) {
    w.Token(x::kTemplate);
    w.Name("XSkinMeshHeader");
    w.Token(x::kOpenBrace);
    w.Guid(0x3cf169ce, 0xff7c, 0x44ab, {0x93, 0xc0, 0xf7, 0x8f, 0x62, 0xd1, 0x72, 0xe2});
    w.Member(x::kWord, "nMaxSkinWeightsPerVertex");
    w.Member(x::kWord, "nMaxSkinWeightsPerFace");
    w.Member(x::kWord, "nBones");
    w.Close();

    w.Token(x::kTemplate);
    w.Name("VertexDuplicationIndices");
    w.Token(x::kOpenBrace);
    w.Guid(0xb8d65549, 0xd7c9, 0x4995, {0x89, 0xcf, 0x53, 0xa9, 0xa8, 0xb0, 0x31, 0xe3});
    w.Member(x::kDword, "nIndices");
    w.Member(x::kDword, "nOriginalVertices");
    w.ArrayMember(x::kDword, "indices", "nIndices");
    w.Close();

    w.Token(x::kTemplate);
    w.Name("SkinWeights");
    w.Token(x::kOpenBrace);
    w.Guid(0x6f0d123b, 0xbad2, 0x4167, {0xa0, 0xd0, 0x80, 0x22, 0x4f, 0x25, 0xfa, 0xbb});
    w.Member(x::kLpstr, "transformNodeName");
    w.Member(x::kDword, "nWeights");
    w.ArrayMember(x::kDword, "vertexIndices", "nWeights");
    w.ArrayMember(x::kFloat, "weights", "nWeights");
    // A member of template type is written as the template's name in place of a type token.
    w.Name("Matrix4x4");
    w.Name("matrixOffset");
    w.Token(x::kSemicolon);
    w.Close();
}

// The face count comes first, then each face's corner count and its indices; {0,1,2} and {2,1,3}
// give {2, 3,0,1,2, 3,2,1,3}.
std::vector<uint32_t> FaceList(const std::vector<std::vector<uint32_t>>& faces) {
    std::vector<uint32_t> list{static_cast<uint32_t>(faces.size())};
    for (const auto& face : faces) {
        list.push_back(static_cast<uint32_t>(face.size()));
        list.insert(list.end(), face.begin(), face.end());
    }
    return list;
}

template <class T>
std::vector<float> Flatten(const std::vector<T>& values);
template <>
std::vector<float> Flatten(const std::vector<Vec3>& values) {
    std::vector<float> out;
    for (const Vec3& v : values) out.insert(out.end(), {float(v.x), float(v.y), float(v.z)});
    return out;
}
template <>
std::vector<float> Flatten(const std::vector<Vec2>& values) {
    std::vector<float> out;
    for (const Vec2& v : values) out.insert(out.end(), {float(v.u), float(v.v)});
    return out;
}

// Positions, then faces, then the optional children in a fixed order; each child is skipped when
// its vector is empty.
void WriteMesh(TokenWriter& w, const Mesh& mesh) {
    const auto faceCount = static_cast<uint32_t>(mesh.faces.size());
    w.Open("Mesh", mesh.name);
    w.Ints({static_cast<uint32_t>(mesh.positions.size())});
    w.Floats(Flatten(mesh.positions));
    w.Ints(FaceList(mesh.faces));
    if (!mesh.normals.empty()) {
        w.Open("MeshNormals");
        w.Ints({static_cast<uint32_t>(mesh.normals.size())});
        w.Floats(Flatten(mesh.normals));
        // normalFaces must have the same shape as faces, so that each face's corners pair with its
        // normals.
        w.Ints(FaceList(mesh.normalFaces));
        w.Close();
    }
    if (!mesh.texcoords.empty()) {
        w.Open("MeshTextureCoords");
        w.Ints({static_cast<uint32_t>(mesh.texcoords.size())});
        w.Floats(Flatten(mesh.texcoords));
        w.Close();
    }
    if (!mesh.materials.empty()) {
        w.Open("MeshMaterialList");
        // Material count, face count, then one index per face; resize pads those indices with 0,
        // so every face uses the first material. For 3 faces the list is {n, 3, 0, 0, 0}.
        std::vector<uint32_t> list{static_cast<uint32_t>(mesh.materials.size()), faceCount};
        list.resize(2 + faceCount, 0);
        w.Ints(list);
        for (const Material& m : mesh.materials) {
            w.Open("Material", m.name);
            // Eleven floats: diffuse RGBA, power, specular RGB, emissive RGB.
            w.Floats({m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3], m.power, m.specular[0],
                      m.specular[1], m.specular[2], m.emissive[0], m.emissive[1], m.emissive[2]});
            if (m.textureFile) {
                w.Open("TextureFilename");
                w.String(*m.textureFile);
                w.Close();
            }
            w.Close();
        }
        w.Close();
    }
    if (!mesh.duplicateOf.empty()) {
        w.Open("VertexDuplicationIndices");
        // The index count, then originalVertices, then one index per vertex.
        std::vector<uint32_t> list{static_cast<uint32_t>(mesh.duplicateOf.size()), mesh.originalVertices};
        list.insert(list.end(), mesh.duplicateOf.begin(), mesh.duplicateOf.end());
        w.Ints(list);
        w.Close();
    }
    w.Close();
}

// The transform comes first, then the child frames depth first, and only after them this frame's
// own mesh.
void WriteFrame(TokenWriter& w, const Frame& frame) {
    w.Open("Frame", frame.name);
    w.Open("FrameTransformMatrix");
    w.Floats(std::vector<float>(frame.matrix.begin(), frame.matrix.end()));
    w.Close();
    for (const Frame& child : frame.children) WriteFrame(w, child);
    if (frame.mesh) WriteMesh(w, *frame.mesh);
    w.Close();
}

// Magic, version, format and float size are joined as text. A compressed file adds 4 bytes, least
// significant first, holding kHeaderSize plus the token byte count.
std::vector<uint8_t> Header(bool compressed, std::size_t tokens) {
    const std::string text = std::string(x::kMagic) + x::kVersion +
                             (compressed ? x::kFormatCompressed : x::kFormatBinary) + x::kFloatSize32;
    std::vector<uint8_t> out(text.begin(), text.end());
    if (compressed) {
        const auto total = static_cast<uint32_t>(x::kHeaderSize + tokens);
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(total >> (8 * i)));
    }
    return out;
}

}  // namespace

std::vector<uint8_t> WriteTokenStream(const Frame& root) {
    TokenWriter w;
    WriteTemplates(w);
    WriteFrame(w, root);
    // Moving the vector out avoids copying the whole stream.
    return std::move(w.bytes);
}

std::vector<uint8_t> Uncompressed(const std::vector<uint8_t>& tokens) {
    std::vector<uint8_t> out = Header(false, tokens.size());
    out.insert(out.end(), tokens.begin(), tokens.end());
    return out;
}

// Cuts the tokens into chunks of kMaxBlockSize, the last one shorter. Each chunk becomes its own
// raw deflate stream (window bits -15, so no zlib header or trailer).
std::vector<uint8_t> Compress(const std::vector<uint8_t>& tokens) {
    std::vector<uint8_t> out = Header(true, tokens.size());
    for (std::size_t start = 0; start < tokens.size(); start += x::kMaxBlockSize) {
        const std::size_t length = std::min(x::kMaxBlockSize, tokens.size() - start);
        z_stream z{};
        // memLevel 9 and a fixed strategy keep the output the same from build to build.
        if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflateInit2 failed");
        // start is a multiple of kMaxBlockSize, so the dictionary is the previous full chunk of
        // uncompressed tokens.
        if (start > 0) {
            const std::size_t dictStart = start - x::kMaxBlockSize;
            deflateSetDictionary(&z, tokens.data() + dictStart, static_cast<uInt>(x::kMaxBlockSize));
        }
        // deflateBound sizes the buffer so that a single Z_FINISH call can end the stream; if it
        // cannot, deflate does not return Z_STREAM_END and the function throws.
        std::vector<uint8_t> packed(deflateBound(&z, static_cast<uLong>(length)));
        z.next_in = const_cast<Bytef*>(tokens.data() + start);
        z.avail_in = static_cast<uInt>(length);
        z.next_out = packed.data();
        z.avail_out = static_cast<uInt>(packed.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate failed");
        packed.resize(z.total_out);
        deflateEnd(&z);
        // The following-length field is 16 bits and also counts the 2 signature bytes.
        if (packed.size() + 2 > 0xffff) throw std::runtime_error("block does not compress");

        // The block header holds the inflated length, the following length, then the signature. A
        // full 32768-byte chunk packed to 5000 bytes gives 00 80 8A 13 before the signature (5002
        // = 0x138A).
        const auto inflated = static_cast<uint16_t>(length);
        const auto following = static_cast<uint16_t>(packed.size() + 2);
        const uint8_t blockHeader[] = {uint8_t(inflated), uint8_t(inflated >> 8), uint8_t(following),
                                       uint8_t(following >> 8), uint8_t(x::kBlockSignature[0]),
                                       uint8_t(x::kBlockSignature[1])};
        out.insert(out.end(), std::begin(blockHeader), std::end(blockHeader));
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

}  // namespace meshgen
