/*
 * Turns D3D vertex elements into a GL vertex array object. Create checks each element and records
 * the attribute locations it fills, the streams it reads and how many bytes of a vertex each
 * stream is read for. It then enables those attributes on a new vertex array. FromFvf builds an
 * element list from FVF bits and passes it to Create. At draw time Holds checks that the vertex
 * range fits in each stream's buffer. Bind points the attributes at the current buffers, skipping
 * streams that match what this array last pointed at.
 */
#include "d3d9/vertex_declaration.h"

#include <algorithm>

#include "d3d9/gl_state.h"
#include "d3d9/vertex_input.h"

namespace platform::d3d9 {
namespace {

struct AttributeFormat {
    // With GL_BGRA as the size, GL reads the four bytes in D3DCOLOR's memory order and hands the
    // shader (r, g, b, a).
    GLint size;  // GL_BGRA for D3DCOLOR
    GLenum type;
    GLboolean normalized;
    // The bytes one element takes, used for the stream extent.
    UINT bytes;
};

bool FormatOf(BYTE type, AttributeFormat* out) {
    switch (type) {
    case D3DDECLTYPE_FLOAT1: *out = {1, GL_FLOAT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_FLOAT2: *out = {2, GL_FLOAT, GL_FALSE, 8}; return true;
    case D3DDECLTYPE_FLOAT3: *out = {3, GL_FLOAT, GL_FALSE, 12}; return true;
    case D3DDECLTYPE_FLOAT4: *out = {4, GL_FLOAT, GL_FALSE, 16}; return true;
    case D3DDECLTYPE_D3DCOLOR: *out = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_UBYTE4: *out = {4, GL_UNSIGNED_BYTE, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_UBYTE4N: *out = {4, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_SHORT2: *out = {2, GL_SHORT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_SHORT4: *out = {4, GL_SHORT, GL_FALSE, 8}; return true;
    default: return false;
    }
}

}  // namespace

HRESULT VertexDeclaration::Create(Device* device, const D3DVERTEXELEMENT9* elements, VertexDeclaration** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (!elements) return D3DERR_INVALIDCALL;
    // ComRef releases the declaration on any early return, so a failing element destroys it.
    ComRef<VertexDeclaration> d(new VertexDeclaration(device));
    for (UINT i = 0; elements[i].Stream != 0xFF; ++i) {
        const D3DVERTEXELEMENT9& e = elements[i];
        AttributeFormat format{};
        int location = VertexInputLocation(e.Usage, e.UsageIndex);
        // The check on i caps the list at MAXD3DDECLLENGTH elements before the end marker. A
        // location already taken by an earlier element is refused.
        if (i >= MAXD3DDECLLENGTH || e.Stream >= kStreamCount || location < 0 || d->HasInput(location) ||
            !FormatOf(e.Type, &format))
            return D3DERR_INVALIDCALL;
        d->elements_.push_back(e);
        d->inputs_ |= 1u << location;
        d->streams_ |= 1u << e.Stream;
        // For a FLOAT3 at offset 0 and a D3DCOLOR at offset 12, stream 0's extent is max(12, 16) =
        // 16.
        d->extent_[e.Stream] = std::max<UINT>(d->extent_[e.Stream], e.Offset + format.bytes);
    }
    glGenVertexArrays(1, &d->vertexArray_);
    Gl().BindVertexArray(d->vertexArray_);
    for (const D3DVERTEXELEMENT9& e : d->elements_)
        glEnableVertexAttribArray(static_cast<GLuint>(VertexInputLocation(e.Usage, e.UsageIndex)));
    // One reference is added for the caller before ComRef drops its own at scope end.
    d->AddRef();
    *out = d.get();
    return D3D_OK;
}

HRESULT VertexDeclaration::FromFvf(Device* device, DWORD fvf, VertexDeclaration** out) {
    std::vector<D3DVERTEXELEMENT9> e;
    WORD offset = 0;
    // Every FVF element goes on stream 0 at the running offset. With XYZ | DIFFUSE | TEX1 and
    // two-float coordinates, the offsets are 0, 12 and 16, and a vertex is 24 bytes.
    auto add = [&](BYTE type, BYTE usage, BYTE index, WORD bytes) {
        e.push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = static_cast<WORD>(offset + bytes);
    };
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    const DWORD known = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                        D3DFVF_TEXCOUNT_MASK | 0xFFFF0000u;
    // Any position type other than XYZ is refused, as are bits outside the known set and point
    // size. The high 16 bits hold the texture-coordinate formats.
    if ((position != 0 && position != D3DFVF_XYZ) || (fvf & ~known) || (fvf & D3DFVF_PSIZE)) {
        if (out) *out = nullptr;
        return D3DERR_INVALIDCALL;  // pre-transformed, blended or sized vertices have no input here
    }
    if (position == D3DFVF_XYZ) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
    if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
    const DWORD texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (DWORD i = 0; i < texCount; ++i) {
        // Each texture-coordinate set has two format bits, starting at bit 16.
        switch ((fvf >> (16 + 2 * i)) & 3) {
        case D3DFVF_TEXTUREFORMAT1: add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i), 4); break;
        case D3DFVF_TEXTUREFORMAT2: add(D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i), 8); break;
        case D3DFVF_TEXTUREFORMAT3: add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i), 12); break;
        default: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i), 16); break;
        }
    }
    e.push_back(D3DDECL_END());
    return Create(device, e.data(), out);
}

VertexDeclaration::~VertexDeclaration() {
    if (Gl().vertexArray == vertexArray_) Gl().vertexArray = GlState::kUnknown;
    // vertexArray_ is still 0 when Create failed before making the array.
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

// With elements null this only reports the count, which includes the end marker; otherwise the
// caller's array must have room for that many entries.
HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) {
    if (!count) return D3DERR_INVALIDCALL;
    if (elements) {
        for (size_t i = 0; i < elements_.size(); ++i) elements[i] = elements_[i];
        elements[elements_.size()] = D3DDECL_END();
    }
    *count = static_cast<UINT>(elements_.size() + 1);
    return D3D_OK;
}

bool VertexDeclaration::Holds(const StreamSource* streams, unsigned long long first, unsigned long long count) const {
    // A count of 0 returns early, so first + count - 1 cannot wrap below zero.
    if (count == 0) return true;
    for (UINT s = 0; s < kStreamCount; ++s) {
        if (!((streams_ >> s) & 1)) continue;
        const StreamSource& source = streams[s];
        // The last vertex starts at offset + (first + count - 1) * stride and reads extent bytes.
        // With offset 0, stride 24, first 0, count 100 and extent 24, the end is 99 * 24 + 24 =
        // 2400, which must not pass length.
        if (source.offset + (first + count - 1) * source.stride + extent_[s] > source.length) return false;
    }
    return true;
}

bool VertexDeclaration::Bind(const StreamSource* streams, unsigned indexBuffer, unsigned long long indexSerial) {
    Gl().BindVertexArray(vertexArray_);
    for (UINT s = 0; s < kStreamCount; ++s) {
        // The comparison includes the serial, so a new buffer that reuses a deleted buffer's GL
        // name is still pointed at again.
        if (!((streams_ >> s) & 1) || bound_[s] == streams[s]) continue;
        if (!streams[s].buffer) return false;
        // glVertexAttribPointer takes the buffer bound to GL_ARRAY_BUFFER at the time of the call,
        // so the stream's buffer is bound first.
        Gl().BindArrayBuffer(streams[s].buffer);
        for (const D3DVERTEXELEMENT9& e : elements_) {
            if (e.Stream != s) continue;
            AttributeFormat f{};
            FormatOf(e.Type, &f);
            // By GL convention, with a buffer bound the pointer argument is a byte offset into
            // that buffer.
            const auto offset = static_cast<uintptr_t>(streams[s].offset) + e.Offset;
            glVertexAttribPointer(static_cast<GLuint>(VertexInputLocation(e.Usage, e.UsageIndex)), f.size, f.type,
                                  f.normalized, static_cast<GLsizei>(streams[s].stride),
                                  reinterpret_cast<const void*>(offset));
        }
        bound_[s] = streams[s];
    }
    // The element-array binding belongs to the vertex array, so it is bound again only when the
    // serial differs. An index buffer of 0 leaves the earlier binding in place.
    if (indexBuffer && indexSerial != boundIndexSerial_) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        boundIndexSerial_ = indexSerial;
    }
    return true;
}

}  // namespace platform::d3d9
