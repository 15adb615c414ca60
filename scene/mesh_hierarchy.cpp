/*
 * Implements the callbacks D3DX uses to allocate and free a loaded frame hierarchy. A frame gets a
 * copied name and an identity matrix. A mesh container gets a mesh that has a normal, its own
 * copies of materials and adjacency, textures loaded from the material file names, and skin data
 * when present. A failed creation undoes its partial work through DestroyMeshContainer, which
 * accepts null fields. The destroy calls cast back to the derived types, so only this allocator
 * may free what it built.
 */
#include "scene/mesh_hierarchy.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "host/media_search.h"

namespace {

constexpr INT kMediaPathLength = MAX_PATH;
// D3DX adjacency marks an edge with no neighbouring face by this value.
constexpr DWORD kNoNeighbour = 0xffffffff;

// The material of a mesh that names none: grey, no texture.
D3DXMATERIAL DefaultMaterial() {
    D3DXMATERIAL m{};
    m.MatD3D.Diffuse = {0.5f, 0.5f, 0.5f, 0.0f};
    m.MatD3D.Specular = m.MatD3D.Diffuse;
    return m;
}

}  // namespace

// A null name gives a null field and success. The copy is freed with delete[] by the destroy
// calls.
HRESULT CopyFrameName(LPCSTR name, LPSTR* field) {
    *field = nullptr;
    if (!name) return S_OK;
    const std::size_t length = std::strlen(name);
    char* copy = new (std::nothrow) char[length + 1];
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy, name, length + 1);
    *field = copy;
    return S_OK;
}

// If the name cannot be copied, the frame is freed and *newFrame stays null.
HRESULT MeshHierarchyAllocator::CreateFrame(LPCSTR name, LPD3DXFRAME* newFrame) {
    *newFrame = nullptr;
    auto* frame = new (std::nothrow) HierarchyFrame{};
    if (!frame) return E_OUTOFMEMORY;
    if (const HRESULT hr = CopyFrameName(name, &frame->Name); FAILED(hr)) {
        delete frame;
        return hr;
    }
    D3DXMatrixIdentity(&frame->TransformationMatrix);
    *newFrame = frame;
    return S_OK;
}

HRESULT MeshHierarchyAllocator::CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData,
                                                    const D3DXMATERIAL* materials, const D3DXEFFECTINSTANCE*,
                                                    DWORD numMaterials, const DWORD* adjacency, LPD3DXSKININFO skinInfo,
                                                    LPD3DXMESHCONTAINER* newMeshContainer) {
    *newMeshContainer = nullptr;
    // Only plain meshes are accepted; a mesh with no FVF cannot be cloned by FVF below.
    if (meshData->Type != D3DXMESHTYPE_MESH) return E_FAIL;
    ID3DXMesh* mesh = meshData->pMesh;
    if (mesh->GetFVF() == 0) return E_FAIL;

    auto* container = new (std::nothrow) HierarchyMeshContainer{};
    if (!container) return E_OUTOFMEMORY;
    LPDIRECT3DDEVICE9 device = nullptr;
    HRESULT hr = CopyFrameName(name, &container->Name);
    // GetDevice adds a reference, which is dropped once the container is built or has failed.
    if (SUCCEEDED(hr)) hr = mesh->GetDevice(&device);
    const DWORD faces = mesh->GetNumFaces();

    if (SUCCEEDED(hr)) {
        container->MeshData.Type = D3DXMESHTYPE_MESH;
        if (mesh->GetFVF() & D3DFVF_NORMAL) {
            // The container shares the loader's mesh, so it takes its own reference.
            container->MeshData.pMesh = mesh;
            mesh->AddRef();
        } else {
            // The copy's normals stay zero: they are not computed.
            hr = mesh->CloneMeshFVF(mesh->GetOptions(), mesh->GetFVF() | D3DFVF_NORMAL, device, &container->MeshData.pMesh);
        }
    }
    if (SUCCEEDED(hr)) {
        // A mesh with no materials still gets one slot, which receives the grey default.
        container->NumMaterials = numMaterials > 0 ? numMaterials : 1;
        container->pMaterials = new (std::nothrow) D3DXMATERIAL[container->NumMaterials];
        container->textures = new (std::nothrow) IDirect3DTexture9* [container->NumMaterials] {};
        // Three neighbour entries per face; without adjacency from the loader, every edge is
        // marked as having none.
        container->pAdjacency = new (std::nothrow) DWORD[std::size_t{faces} * 3];
        if (!container->pMaterials || !container->textures || !container->pAdjacency) hr = E_OUTOFMEMORY;
    }
    if (SUCCEEDED(hr)) {
        if (adjacency)
            std::memcpy(container->pAdjacency, adjacency, sizeof(DWORD) * 3 * std::size_t{faces});
        else
            std::fill_n(container->pAdjacency, std::size_t{faces} * 3, kNoNeighbour);
        if (numMaterials > 0) {
            std::memcpy(container->pMaterials, materials, sizeof(D3DXMATERIAL) * numMaterials);
            for (DWORD i = 0; i < numMaterials; ++i) {
                // The copied file name pointer refers to the caller's string, so it is cleared
                // after use. A texture that fails to load leaves a null slot.
                if (!container->pMaterials[i].pTextureFilename) continue;
                char path[kMediaPathLength] = {};
                LocateMediaFile(path, kMediaPathLength, container->pMaterials[i].pTextureFilename);
                if (FAILED(D3DXCreateTextureFromFileA(device, path, &container->textures[i])))
                    container->textures[i] = nullptr;
                container->pMaterials[i].pTextureFilename = nullptr;
            }
        } else {
            container->pMaterials[0] = DefaultMaterial();
        }
    }
    if (SUCCEEDED(hr) && skinInfo) {
        container->pSkinInfo = skinInfo;
        skinInfo->AddRef();
        // The same mesh is referenced a second time as the skinning source.
        container->sourceMesh = container->MeshData.pMesh;
        container->sourceMesh->AddRef();
        const DWORD bones = skinInfo->GetNumBones();
        container->boneOffsets = new (std::nothrow) D3DXMATRIX[bones];
        if (!container->boneOffsets) hr = E_OUTOFMEMORY;
        // The copy stops at the first failure; the failed container is then destroyed below.
        for (DWORD b = 0; SUCCEEDED(hr) && b < bones; ++b) container->boneOffsets[b] = *skinInfo->GetBoneOffsetMatrix(b);
    }

    if (device) device->Release();
    // Every field starts null from {}, so destroying a half-built container frees only what was
    // set.
    if (FAILED(hr)) {
        DestroyMeshContainer(container);
        return hr;
    }
    *newMeshContainer = container;
    return S_OK;
}

// Frees this frame only; D3DXFrameDestroy walks the children and siblings itself.
HRESULT MeshHierarchyAllocator::DestroyFrame(LPD3DXFRAME frame) {
    delete[] frame->Name;
    delete static_cast<HierarchyFrame*>(frame);
    return S_OK;
}

// Each field is nulled after it is freed, and texture slots are released only up to NumMaterials.
HRESULT MeshHierarchyAllocator::DestroyMeshContainer(LPD3DXMESHCONTAINER meshContainer) {
    auto* c = static_cast<HierarchyMeshContainer*>(meshContainer);
    delete[] c->Name;
    c->Name = nullptr;
    delete[] c->pAdjacency;
    c->pAdjacency = nullptr;
    delete[] c->pMaterials;
    c->pMaterials = nullptr;
    delete[] c->boneOffsets;
    c->boneOffsets = nullptr;
    if (c->textures) {
        for (DWORD i = 0; i < c->NumMaterials; ++i)
            if (c->textures[i]) c->textures[i]->Release();
        delete[] c->textures;
        c->textures = nullptr;
    }
    if (c->MeshData.pMesh) c->MeshData.pMesh->Release();
    c->MeshData.pMesh = nullptr;
    if (c->pSkinInfo) c->pSkinInfo->Release();
    c->pSkinInfo = nullptr;
    if (c->sourceMesh) c->sourceMesh->Release();
    c->sourceMesh = nullptr;
    delete c;
    return S_OK;
}
