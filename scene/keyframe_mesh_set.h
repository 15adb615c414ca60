#pragma once
// One part of the jellyfish body (bell, inner bell, rim ring or a radial strip) in ten keyframes of
// one topology, ready to be morphed by the vertex shader, with the joints its strands hang from.
#include "platform/d3dx9.h"

// The element of a keyframe buffer.
struct KeyframeVertex {
    float position[3];
    float normal[3];
};
static_assert(sizeof(KeyframeVertex) == 24);

// Streams 0 to 2: three keyframe buffers (position and normal each); stream 3: texture coordinates.
extern const D3DVERTEXELEMENT9 MorphStreams[8];

class KeyframeMeshSet {
public:
    KeyframeMeshSet(UINT keyframeCount, UINT jointCount, UINT directionCount);
    ~KeyframeMeshSet();
    KeyframeMeshSet(const KeyframeMeshSet&) = delete;
    KeyframeMeshSet& operator=(const KeyframeMeshSet&) = delete;

    // Each fills the next free slot from one compressed .x file; false when the file does not
    // load or the slots are full (a set without joints refuses every joint file).
    bool LoadMeshKeyframe(LPDIRECT3DDEVICE9 device, const void* data, UINT size);
    bool LoadJointKeyframe(LPDIRECT3DDEVICE9 device, const void* data, UINT size);

    bool FindFirstMeshContainer(LPD3DXMESHCONTAINER* container, LPD3DXFRAME frame);
    // Fails (E_FAIL) unless every slot holds a mesh of at least keyframe 0's vertex count and
    // keyframe 0's 16-bit indices all lie below it; or with the failure of a device call.
    HRESULT BuildBuffers(LPDIRECT3DDEVICE9 device);
    bool FindJointTransform(D3DXVECTOR3* position, LPCSTR name, LPD3DXFRAME frame);

    void BlendJointPairs(const D3DXMATRIX& world, UINT k0, UINT k1, UINT k2, float w0, float w1, float w2);
    void BlendRadialJoints(const D3DXMATRIX& world, UINT k0, UINT k1, UINT k2, float w0, float w1, float w2);
    HRESULT DrawMorph(LPDIRECT3DDEVICE9 device, UINT k0, UINT k1, UINT k2);

    KeyframeMeshSet* next = nullptr;
    D3DXVECTOR3* directions = nullptr;      // directionCount, world space, from the last blend
    D3DXVECTOR3* joints = nullptr;          // jointCount, world space, from the last blend
    D3DXVECTOR3* keyframeJoints = nullptr;  // keyframeCount x jointCount, model space
    UINT jointCount;
    UINT directionCount;
    LPD3DXFRAME* meshRoots;
    UINT keyframeCount;
    UINT meshesLoaded = 0;
    LPD3DXMESHCONTAINER* meshContainers;
    LPD3DXFRAME* jointRoots = nullptr;
    UINT jointsLoaded = 0;
    UINT vertexCount = 0;
    UINT faceCount = 0;
    LPDIRECT3DVERTEXBUFFER9* keyframeBuffers;
    LPDIRECT3DINDEXBUFFER9 indexBuffer = nullptr;
    LPDIRECT3DVERTEXBUFFER9 texcoordBuffer = nullptr;

private:
    bool LoadInto(LPDIRECT3DDEVICE9 device, const void* data, UINT size, LPD3DXFRAME* roots, UINT& loaded);
    D3DXVECTOR3 BlendedJoint(UINT j, UINT k0, UINT k1, UINT k2, float w0, float w1, float w2) const;
    void ReleaseBuffers();
};
