/*
 * Holds a mesh in memory: the vertex format becomes a byte layout of position, optional normal and
 * up to eight 2D coordinate sets, and vertices and 16-bit indices live in zero-filled vectors.
 * D3DXCreateMeshFVF and CloneMeshFVF run CheckMeshArguments before constructing, so the
 * constructor can assume the format has a layout. Locks hand out the vectors' storage directly,
 * and unlocks have nothing to do.
 */
#include "mesh.h"

#include <algorithm>
#include <cstring>

namespace platform::d3dx9 {

bool LayoutOfFvf(DWORD fvf, VertexLayout& layout) {
    // Any bit outside position, normal and the coordinate count is refused, including
    // coordinate-size bits, so every set is two floats.
    if ((fvf & ~(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEXCOUNT_MASK)) != 0 || !(fvf & D3DFVF_XYZ)) return false;
    layout = VertexLayout{};
    layout.stride = 12;
    if (fvf & D3DFVF_NORMAL) {
        layout.normalOffset = static_cast<int>(layout.stride);
        layout.stride += 12;
    }
    // For position, normal and one set the stride goes 12, 24, then 32, with the normal at 12 and
    // the coordinates at 24.
    layout.texcoordSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (layout.texcoordSets > 8) return false;
    if (layout.texcoordSets > 0) layout.texcoordOffset = static_cast<int>(layout.stride);
    layout.stride += 8 * layout.texcoordSets;
    return true;
}

HRESULT CheckMeshArguments(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device) {
    VertexLayout layout;
    // Vertex counts stop at 0xffff and the 32-bit option is refused because indices are 16-bit.
    if (!device || faces == 0 || vertices == 0 || vertices > 0xffff || (options & D3DXMESH_32BIT) ||
        !LayoutOfFvf(fvf, layout))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

MemoryMesh::MemoryMesh(DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device, DWORD faces, DWORD vertices)
    : options_(options), fvf_(fvf), device_(device), faces_(faces), vertexCount_(vertices) {
    // The result is not checked, because callers have passed CheckMeshArguments.
    LayoutOfFvf(fvf, layout_);
    // Balanced by the Release in the destructor.
    device_->AddRef();
    vertices_.assign(std::size_t{vertices} * layout_.stride, 0);
    indices_.assign(std::size_t{faces} * 3, 0);
}

MemoryMesh::~MemoryMesh() { device_->Release(); }

DWORD MemoryMesh::GetNumFaces() { return faces_; }
DWORD MemoryMesh::GetNumVertices() { return vertexCount_; }
DWORD MemoryMesh::GetFVF() { return fvf_; }
DWORD MemoryMesh::GetNumBytesPerVertex() { return layout_.stride; }
DWORD MemoryMesh::GetOptions() { return options_; }

HRESULT MemoryMesh::GetDevice(LPDIRECT3DDEVICE9* device) {
    if (!device) return D3DERR_INVALIDCALL;
    // The caller gets a reference of its own.
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

HRESULT MemoryMesh::CloneMeshFVF(DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device, ID3DXMesh** clone) {
    if (!clone) return D3DERR_INVALIDCALL;
    *clone = nullptr;
    if (const HRESULT hr = CheckMeshArguments(faces_, vertexCount_, options, fvf, device); FAILED(hr)) return hr;
    auto* copy = new MemoryMesh(options, fvf, device, faces_, vertexCount_);
    const VertexLayout& to = copy->layout_;
    // Parts missing from the source stay zero in the copy, and surplus coordinate sets are
    // dropped.
    const std::size_t sets = std::min(layout_.texcoordSets, to.texcoordSets);
    for (DWORD v = 0; v < vertexCount_; ++v) {
        const uint8_t* src = vertices_.data() + std::size_t{v} * layout_.stride;
        uint8_t* dst = copy->vertices_.data() + std::size_t{v} * to.stride;
        std::memcpy(dst, src, 12);
        if (layout_.normalOffset >= 0 && to.normalOffset >= 0) std::memcpy(dst + to.normalOffset, src + layout_.normalOffset, 12);
        if (sets > 0) std::memcpy(dst + to.texcoordOffset, src + layout_.texcoordOffset, 8 * sets);
    }
    copy->indices_ = indices_;
    *clone = copy;
    return D3D_OK;
}

HRESULT MemoryMesh::LockVertexBuffer(DWORD, LPVOID* data) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = vertices_.data();
    return D3D_OK;
}
HRESULT MemoryMesh::UnlockVertexBuffer() { return D3D_OK; }
HRESULT MemoryMesh::LockIndexBuffer(DWORD, LPVOID* data) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = indices_.data();
    return D3D_OK;
}
HRESULT MemoryMesh::UnlockIndexBuffer() { return D3D_OK; }

}  // namespace platform::d3dx9

HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device,
                          LPD3DXMESH* mesh) {
    if (!mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    if (const HRESULT hr = platform::d3dx9::CheckMeshArguments(numFaces, numVertices, options, fvf, device); FAILED(hr))
        return hr;
    *mesh = new platform::d3dx9::MemoryMesh(options, fvf, device, numFaces, numVertices);
    return D3D_OK;
}
