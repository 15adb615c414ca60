#pragma once
// The layer's ID3DXMesh: vertices in a fixed-function format and 16-bit triangle indices, kept in
// memory.
#include <cstdint>
#include <vector>

#include "d3d9/com_object.h"
#include "platform/d3dx9mesh.h"

namespace platform::d3dx9 {

// Where the parts of a vertex lie in a fixed-function format: position, normal, 2D coordinates.
struct VertexLayout {
    DWORD stride = 0;
    int normalOffset = -1;  // -1: none
    int texcoordOffset = -1;
    DWORD texcoordSets = 0;
};
// False for formats a mesh cannot hold (anything beyond position, normal and 2D coordinates).
bool LayoutOfFvf(DWORD fvf, VertexLayout& layout);

class MemoryMesh final : public d3d9::ComObject<ID3DXMesh> {
public:
    // `fvf` must have a layout; the device gets one reference.
    MemoryMesh(DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device, DWORD faces, DWORD vertices);

    DWORD GetNumFaces() override;
    DWORD GetNumVertices() override;
    DWORD GetFVF() override;
    DWORD GetNumBytesPerVertex() override;
    DWORD GetOptions() override;
    HRESULT GetDevice(LPDIRECT3DDEVICE9* device) override;
    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device, ID3DXMesh** clone) override;
    HRESULT LockVertexBuffer(DWORD flags, LPVOID* data) override;
    HRESULT UnlockVertexBuffer() override;
    HRESULT LockIndexBuffer(DWORD flags, LPVOID* data) override;
    HRESULT UnlockIndexBuffer() override;

    const VertexLayout& Layout() const { return layout_; }
    std::vector<uint8_t>& Vertices() { return vertices_; }
    std::vector<uint16_t>& Indices() { return indices_; }

    ~MemoryMesh() override;

private:
    DWORD options_, fvf_;
    LPDIRECT3DDEVICE9 device_;
    VertexLayout layout_;
    DWORD faces_, vertexCount_;
    std::vector<uint8_t> vertices_;
    std::vector<uint16_t> indices_;
};

// Checks what D3DXCreateMeshFVF and CloneMeshFVF are given.
HRESULT CheckMeshArguments(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device);

}  // namespace platform::d3dx9
