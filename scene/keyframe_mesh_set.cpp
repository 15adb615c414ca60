/*
 * Loads the keyframes of one body part from in-memory .x hierarchies and turns them into buffers
 * for a morphing vertex shader: one 16-bit index buffer and one texture-coordinate buffer taken
 * from keyframe 0, plus one position-and-normal buffer per keyframe. Mesh files and joint files
 * fill separate slot arrays in load order. BuildBuffers needs every mesh slot filled, and it can
 * be called again because it releases earlier buffers first. Each frame, a blend call mixes three
 * keyframes' stored joints into world-space joints and directions, and DrawMorph binds the same
 * three keyframes' buffers for the shader to weight.
 */
#include "scene/keyframe_mesh_set.h"

#include <cstring>
#include <vector>

#include "scene/mesh_hierarchy.h"

// Usage indices 0 to 2 let the shader tell the three keyframes' positions and normals apart.
// Offset 12 skips the three-float position, as in KeyframeVertex.
const D3DVERTEXELEMENT9 MorphStreams[8] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {1, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 1},
    {1, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 1},
    {2, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 2},
    {2, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 2},
    {3, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

namespace {

constexpr DWORD kReadableCopyFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;  // 0x112
struct ReadableVertex {
    float position[3], normal[3], u, v;
};
// 12 bytes of position, 12 of normal and 8 of texture coordinate, the stride of a vertex in the
// 0x112 format.
static_assert(sizeof(ReadableVertex) == 32);

// A copy of the mesh in the 0x112 format, made where it can be locked for reading.
struct ReadableCopy {
    ID3DXMesh* mesh = nullptr;
    const ReadableVertex* vertices = nullptr;
    // Cloning converts any source layout to ReadableVertex, so fields can be read by name. A
    // failed clone or lock leaves vertices null, which every caller tests.
    ReadableCopy(ID3DXMesh* source, LPDIRECT3DDEVICE9 device) {
        void* data = nullptr;
        if (FAILED(source->CloneMeshFVF(D3DXMESH_SYSTEMMEM, kReadableCopyFvf, device, &mesh))) return;
        if (SUCCEEDED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data))) vertices = static_cast<const ReadableVertex*>(data);
    }
    // Unlocks only when the lock succeeded; only the clone is released, never the source mesh.
    ~ReadableCopy() {
        if (!mesh) return;
        if (vertices) mesh->UnlockVertexBuffer();
        mesh->Release();
    }
};

// Fills a new write-only managed vertex buffer of `bytes` with one lock.
template <class Fill>
HRESULT MakeVertexBuffer(LPDIRECT3DDEVICE9 device, UINT bytes, LPDIRECT3DVERTEXBUFFER9* buffer, Fill fill) {
    HRESULT hr = device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, buffer, nullptr);
    if (FAILED(hr)) return hr;
    void* data = nullptr;
    // On a failed lock the created buffer stays in *buffer, so a later ReleaseBuffers still frees
    // it.
    if (FAILED(hr = (*buffer)->Lock(0, bytes, &data, 0))) return hr;
    fill(data);
    return (*buffer)->Unlock();
}

// The slot is nulled, so a second call on it does nothing.
void DestroyHierarchy(LPD3DXFRAME& root) {
    if (!root) return;
    MeshHierarchyAllocator allocator;
    D3DXFrameDestroy(root, &allocator);
    root = nullptr;
}

// Nulling the pointer lets ReleaseBuffers run any number of times.
template <class T>
void ReleaseAndClear(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

}  // namespace

// Joint arrays exist only for a set with joints, and a null jointRoots is what makes
// LoadJointKeyframe refuse. The {} zero-fills every slot, so unloaded roots and buffers start
// null.
KeyframeMeshSet::KeyframeMeshSet(UINT n, UINT jointCount_, UINT directionCount_)
    : jointCount(jointCount_), directionCount(directionCount_), keyframeCount(n) {
    if (jointCount > 0) {
        joints = new D3DXVECTOR3[jointCount]{};
        // Keyframe k's joint j sits at k*jointCount+j: with 64 joints, keyframe 2's joint 5 is
        // entry 133. The product is taken in size_t so it cannot wrap in UINT.
        keyframeJoints = new D3DXVECTOR3[std::size_t{n} * jointCount]{};
        jointRoots = new LPD3DXFRAME[n]{};
    }
    if (directionCount > 0) directions = new D3DXVECTOR3[directionCount]{};
    meshRoots = new LPD3DXFRAME[n]{};
    meshContainers = new LPD3DXMESHCONTAINER[n]{};
    keyframeBuffers = new LPDIRECT3DVERTEXBUFFER9[n]{};
}

KeyframeMeshSet::~KeyframeMeshSet() {
    ReleaseBuffers();
    // Every loaded hierarchy goes, whichever slots the other kind of file filled.
    for (UINT i = 0; i < keyframeCount; ++i) {
        DestroyHierarchy(meshRoots[i]);
        if (jointRoots) DestroyHierarchy(jointRoots[i]);
    }
    delete[] keyframeBuffers;
    delete[] meshContainers;
    delete[] meshRoots;
    delete[] jointRoots;
    delete[] keyframeJoints;
    delete[] joints;
    delete[] directions;
}

// Frees only the GPU buffers; the loaded hierarchies stay for a rebuild.
void KeyframeMeshSet::ReleaseBuffers() {
    ReleaseAndClear(indexBuffer);
    ReleaseAndClear(texcoordBuffer);
    for (UINT i = 0; i < keyframeCount; ++i) ReleaseAndClear(keyframeBuffers[i]);
}

// Slots fill strictly in order. loaded advances only on success, so after a failed file the next
// file targets the same slot.
bool KeyframeMeshSet::LoadInto(LPDIRECT3DDEVICE9 device, const void* data, UINT size, LPD3DXFRAME* roots, UINT& loaded) {
    if (loaded >= keyframeCount) return false;
    MeshHierarchyAllocator allocator;
    const HRESULT hr = D3DXLoadMeshHierarchyFromXInMemory(data, size, 0, device, &allocator, nullptr, &roots[loaded], nullptr);
    if (FAILED(hr)) return false;
    ++loaded;
    return true;
}

bool KeyframeMeshSet::LoadMeshKeyframe(LPDIRECT3DDEVICE9 device, const void* data, UINT size) {
    return LoadInto(device, data, size, meshRoots, meshesLoaded);
}

bool KeyframeMeshSet::LoadJointKeyframe(LPDIRECT3DDEVICE9 device, const void* data, UINT size) {
    return jointRoots && LoadInto(device, data, size, jointRoots, jointsLoaded);
}

// *container is written only when a container is found.
bool KeyframeMeshSet::FindFirstMeshContainer(LPD3DXMESHCONTAINER* container, LPD3DXFRAME frame) {
    // Depth first: a frame, then everything under its first child, then its next sibling.
    for (; frame; frame = frame->pFrameSibling) {
        if (frame->pMeshContainer) {
            *container = frame->pMeshContainer;
            return true;
        }
        if (FindFirstMeshContainer(container, frame->pFrameFirstChild)) return true;
    }
    return false;
}

HRESULT KeyframeMeshSet::BuildBuffers(LPDIRECT3DDEVICE9 device) {
    ReleaseBuffers();
    // A set with zero keyframes or any empty mesh slot builds nothing.
    if (keyframeCount == 0 || meshesLoaded < keyframeCount) return E_FAIL;
    for (UINT i = 0; i < keyframeCount; ++i) {
        meshContainers[i] = nullptr;
        if (!FindFirstMeshContainer(&meshContainers[i], meshRoots[i]) || !meshContainers[i]->MeshData.pMesh) return E_FAIL;
    }
    ID3DXMesh* first = meshContainers[0]->MeshData.pMesh;
    vertexCount = first->GetNumVertices();
    faceCount = first->GetNumFaces();
    // Later keyframes may hold more vertices than keyframe 0; only their first vertexCount are
    // used.
    for (UINT i = 0; i < keyframeCount; ++i)
        if (meshContainers[i]->MeshData.pMesh->GetNumVertices() < vertexCount) return E_FAIL;
    // Indices are read as WORD and stored as D3DFMT_INDEX16, so 32-bit index meshes are refused.
    if (first->GetOptions() & D3DXMESH_32BIT) return E_FAIL;

    // Keyframe 0's triangles serve every keyframe, so each index must name one of its vertices.
    void* indexData = nullptr;
    if (FAILED(first->LockIndexBuffer(D3DLOCK_READONLY, &indexData))) return E_FAIL;
    // The indices are copied out and the buffer unlocked before the range check, so its early
    // return leaves nothing locked.
    std::vector<WORD> indices(static_cast<const WORD*>(indexData), static_cast<const WORD*>(indexData) + std::size_t{faceCount} * 3);
    first->UnlockIndexBuffer();
    for (WORD index : indices)
        if (index >= vertexCount) return E_FAIL;

    // Six bytes per face, three 16-bit indices: 100 faces take 600 bytes.
    HRESULT hr = device->CreateIndexBuffer(faceCount * 6, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indexBuffer, nullptr);
    void* data = nullptr;
    if (FAILED(hr) || FAILED(hr = indexBuffer->Lock(0, faceCount * 6, &data, 0))) return hr;
    std::memcpy(data, indices.data(), std::size_t{faceCount} * 6);
    indexBuffer->Unlock();

    {
        // The block ends keyframe 0's readable copy before the per-keyframe copies are made.
        const ReadableCopy copy(first, device);
        if (!copy.vertices) return E_FAIL;
        // Two floats, 8 bytes, per vertex, the stride DrawMorph gives stream 3. Only keyframe 0's
        // texture coordinates are kept.
        hr = MakeVertexBuffer(device, vertexCount * 8, &texcoordBuffer, [&](void* out) {
            auto* uv = static_cast<float*>(out);
            for (UINT v = 0; v < vertexCount; ++v) {
                uv[2 * v] = copy.vertices[v].u;
                uv[2 * v + 1] = copy.vertices[v].v;
            }
        });
        if (FAILED(hr)) return hr;
    }
    for (UINT i = 0; i < keyframeCount; ++i) {
        const ReadableCopy copy(meshContainers[i]->MeshData.pMesh, device);
        if (!copy.vertices) return E_FAIL;
        // Copying exactly vertexCount vertices from every keyframe makes all buffers match
        // keyframe 0's indices.
        hr = MakeVertexBuffer(device, vertexCount * sizeof(KeyframeVertex), &keyframeBuffers[i], [&](void* out) {
            auto* vertex = static_cast<KeyframeVertex*>(out);
            for (UINT v = 0; v < vertexCount; ++v) {
                std::memcpy(vertex[v].position, copy.vertices[v].position, 12);
                std::memcpy(vertex[v].normal, copy.vertices[v].normal, 12);
            }
        });
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// The position is the translation row of the frame's own matrix, not combined with its parents.
// *position is written only on a match, and the first match in the search order wins.
bool KeyframeMeshSet::FindJointTransform(D3DXVECTOR3* position, LPCSTR name, LPD3DXFRAME frame) {
    // The order of the search: a frame, then its next sibling with that sibling's own siblings
    // and children, then the frame's first child. So a sibling chain is matched in order first,
    // and the children are searched from the last sibling's back to the first's.
    std::vector<LPD3DXFRAME> chain;
    for (; frame; frame = frame->pFrameSibling) {
        if (frame->Name && std::strcmp(frame->Name, name) == 0) {
            *position = D3DXVECTOR3(frame->TransformationMatrix._41, frame->TransformationMatrix._42,
                                    frame->TransformationMatrix._43);
            return true;
        }
        chain.push_back(frame);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (FindJointTransform(position, name, (*it)->pFrameFirstChild)) return true;
    return false;
}

// The weights from JellyBody's quadratic curve sum to 1: at f = 0.5 they are 0.25, 0.5 and 0.25.
D3DXVECTOR3 KeyframeMeshSet::BlendedJoint(UINT j, UINT k0, UINT k1, UINT k2, float w0, float w1, float w2) const {
    return w0 * keyframeJoints[k0 * jointCount + j] + w1 * keyframeJoints[k1 * jointCount + j] +
           w2 * keyframeJoints[k2 * jointCount + j];
}

// Joint i pairs with joint directionCount+i, as with the bell's 64 joints and 32 directions. The
// loop bound stops early when jointCount is less than twice directionCount. The directions keep
// the pair's distance as their length.
void KeyframeMeshSet::BlendJointPairs(const D3DXMATRIX& world, UINT k0, UINT k1, UINT k2, float w0, float w1, float w2) {
    for (UINT j = 0; j < jointCount; ++j) {
        const D3DXVECTOR3 b = BlendedJoint(j, k0, k1, k2, w0, w1, w2);
        D3DXVec3TransformCoord(&joints[j], &b, &world);
    }
    // Strand i leaves the bell from rim joint i towards the inner joint paired with it.
    for (UINT i = 0; i < directionCount && directionCount + i < jointCount; ++i)
        directions[i] = joints[directionCount + i] - joints[i];
}

// Each direction points from a point 0.1 up the model y axis to the joint and is normalised in
// model space. It is then turned by world without translation, so it carries world's scale. Only
// the first directionCount joints get one.
void KeyframeMeshSet::BlendRadialJoints(const D3DXMATRIX& world, UINT k0, UINT k1, UINT k2, float w0, float w1, float w2) {
    const D3DXVECTOR3 axisPoint(0, 0.1f, 0);
    for (UINT j = 0; j < jointCount; ++j) {
        const D3DXVECTOR3 b = BlendedJoint(j, k0, k1, k2, w0, w1, w2);
        if (j < directionCount) {
            D3DXVECTOR3 d = b - axisPoint;
            D3DXVec3Normalize(&d, &d);
            D3DXVec3TransformNormal(&directions[j], &d, &world);
        }
        D3DXVec3TransformCoord(&joints[j], &b, &world);
    }
}

// k0 to k2 must be below keyframeCount. Streams 0 to 3 follow the MorphStreams layout, which the
// caller's vertex declaration must match.
HRESULT KeyframeMeshSet::DrawMorph(LPDIRECT3DDEVICE9 device, UINT k0, UINT k1, UINT k2) {
    device->SetStreamSource(0, keyframeBuffers[k0], 0, sizeof(KeyframeVertex));
    device->SetStreamSource(1, keyframeBuffers[k1], 0, sizeof(KeyframeVertex));
    device->SetStreamSource(2, keyframeBuffers[k2], 0, sizeof(KeyframeVertex));
    device->SetStreamSource(3, texcoordBuffer, 0, 8);
    device->SetIndices(indexBuffer);
    return device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertexCount, 0, faceCount);
}
