#pragma once
// D3DX meshes and mesh hierarchies loaded from .x files (binary and compressed binary).
// A mesh keeps its vertices and 16-bit indices in memory it can always lock, for reading too.
#include "platform/d3d9.h"
#include "platform/d3dx9math.h"

// Direct3D's material record, as the .x materials carry it.
struct D3DCOLORVALUE {
    float r, g, b, a;
};
struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
};

// Mesh options. Only 16-bit indices exist here: D3DXMESH_32BIT is refused.
constexpr DWORD D3DXMESH_32BIT = 0x001;
constexpr DWORD D3DXMESH_SYSTEMMEM = 0x110;
constexpr DWORD D3DXMESH_MANAGED = 0x220;

struct ID3DXMesh : IUnknown {
    virtual DWORD GetNumFaces() = 0;
    virtual DWORD GetNumVertices() = 0;
    virtual DWORD GetFVF() = 0;
    virtual DWORD GetNumBytesPerVertex() = 0;
    virtual DWORD GetOptions() = 0;
    // The device comes with one reference for the caller.
    virtual HRESULT GetDevice(LPDIRECT3DDEVICE9* device) = 0;
    // A copy in another vertex format (position, normal, up to eight 2D texture coordinates);
    // what the source lacks is zero in the copy.
    virtual HRESULT CloneMeshFVF(DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device, ID3DXMesh** clone) = 0;
    virtual HRESULT LockVertexBuffer(DWORD flags, LPVOID* data) = 0;
    virtual HRESULT UnlockVertexBuffer() = 0;
    // Three 16-bit indices per face.
    virtual HRESULT LockIndexBuffer(DWORD flags, LPVOID* data) = 0;
    virtual HRESULT UnlockIndexBuffer() = 0;

protected:
    ~ID3DXMesh() = default;
};
using LPD3DXMESH = ID3DXMesh*;

// A zero-filled mesh of `numFaces` triangles over `numVertices` vertices.
HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, LPDIRECT3DDEVICE9 device,
                          LPD3DXMESH* mesh);

// Skinning data of a mesh (never present in the files read here).
struct ID3DXSkinInfo : IUnknown {
    virtual DWORD GetNumBones() = 0;
    virtual LPD3DXMATRIX GetBoneOffsetMatrix(DWORD bone) = 0;

protected:
    ~ID3DXSkinInfo() = default;
};
using LPD3DXSKININFO = ID3DXSkinInfo*;

struct D3DXMATERIAL {
    D3DMATERIAL9 MatD3D;
    LPSTR pTextureFilename;
};
using LPD3DXMATERIAL = D3DXMATERIAL*;

struct D3DXEFFECTINSTANCE;
using LPD3DXEFFECTINSTANCE = D3DXEFFECTINSTANCE*;

enum D3DXMESHDATATYPE : DWORD {
    D3DXMESHTYPE_MESH = 1,
    D3DXMESHTYPE_PMESH = 2,
    D3DXMESHTYPE_PATCHMESH = 3,
};

struct D3DXMESHDATA {
    D3DXMESHDATATYPE Type;
    LPD3DXMESH pMesh;
};

struct D3DXMESHCONTAINER {
    LPSTR Name;
    D3DXMESHDATA MeshData;
    LPD3DXMATERIAL pMaterials;
    LPD3DXEFFECTINSTANCE pEffects;
    DWORD NumMaterials;
    DWORD* pAdjacency;
    LPD3DXSKININFO pSkinInfo;
    D3DXMESHCONTAINER* pNextMeshContainer;
};
using LPD3DXMESHCONTAINER = D3DXMESHCONTAINER*;

struct D3DXFRAME {
    LPSTR Name;
    D3DXMATRIX TransformationMatrix;
    LPD3DXMESHCONTAINER pMeshContainer;
    D3DXFRAME* pFrameSibling;
    D3DXFRAME* pFrameFirstChild;
};
using LPD3DXFRAME = D3DXFRAME*;

// Implemented by the program: makes and destroys the records of a hierarchy.
struct ID3DXAllocateHierarchy {
    virtual HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* newFrame) = 0;
    virtual HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                        const D3DXEFFECTINSTANCE* effectInstances, DWORD numMaterials,
                                        const DWORD* adjacency, LPD3DXSKININFO skinInfo,
                                        LPD3DXMESHCONTAINER* newMeshContainer) = 0;
    virtual HRESULT DestroyFrame(LPD3DXFRAME frame) = 0;
    virtual HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER meshContainer) = 0;

protected:
    ~ID3DXAllocateHierarchy() = default;
};
using LPD3DXALLOCATEHIERARCHY = ID3DXAllocateHierarchy*;

struct ID3DXLoadUserData;
using LPD3DXLOADUSERDATA = ID3DXLoadUserData*;
struct ID3DXAnimationController;
using LPD3DXANIMATIONCONTROLLER = ID3DXAnimationController*;

// Builds the file's frames and meshes through `allocator`: frames in file order with their
// matrices and their child and sibling links, one mesh container per mesh (materials, adjacency,
// no skin information). The root is the file's first top-level frame; further top-level frames
// are its siblings. When a create call fails, everything built so far is destroyed through the
// allocator and its result is returned; a file that does not parse gives E_FAIL. No user data is
// read and no animation controller is made (*animationController is set to null).
HRESULT D3DXLoadMeshHierarchyFromXInMemory(LPCVOID memory, DWORD sizeOfMemory, DWORD meshOptions,
                                           LPDIRECT3DDEVICE9 device, LPD3DXALLOCATEHIERARCHY allocator,
                                           LPD3DXLOADUSERDATA userDataLoader, LPD3DXFRAME* frameHierarchy,
                                           LPD3DXANIMATIONCONTROLLER* animationController);

// Destroys a hierarchy (the frame, its siblings and children, and their mesh containers).
HRESULT D3DXFrameDestroy(LPD3DXFRAME frameRoot, LPD3DXALLOCATEHIERARCHY allocator);
