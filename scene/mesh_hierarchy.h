#pragma once
// The program's side of the utility library's hierarchy loader: makes the frame records and mesh
// containers of every keyframe file, and takes them apart again. Stateless; each load and each
// destruction uses a fresh allocator.
#include "platform/d3dx9.h"

struct HierarchyFrame : D3DXFRAME {};

struct HierarchyMeshContainer : D3DXMESHCONTAINER {
    IDirect3DTexture9** textures;  // NumMaterials entries, null where none loaded
    ID3DXMesh* sourceMesh;         // with skin information only
    D3DXMATRIX* boneOffsets;       // with skin information only: one per bone
};

class MeshHierarchyAllocator : public ID3DXAllocateHierarchy {
public:
    HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* newFrame) override;
    HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                const D3DXEFFECTINSTANCE* effectInstances, DWORD numMaterials, const DWORD* adjacency,
                                LPD3DXSKININFO skinInfo, LPD3DXMESHCONTAINER* newMeshContainer) override;
    HRESULT DestroyFrame(LPD3DXFRAME frame) override;
    HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER meshContainer) override;

    virtual ~MeshHierarchyAllocator() = default;
};

// Stores a heap copy of `name` (null stays null) in a frame's or container's name field.
HRESULT CopyFrameName(LPCSTR name, LPSTR* field);
