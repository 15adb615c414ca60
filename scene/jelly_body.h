#pragma once
// The keyframed body of one jellyfish: the seven shared mesh sets it is drawn from, the strands
// it drags, its pulse and its place in the world. The bell morphs through ten keyframes with
// quadratic weights; the strands hang from the joints of the bell (set A) and the inner bell (B).
#include <cstdint>
#include <vector>

#include "platform/d3d9.h"
#include "platform/d3dx9.h"

class ForceList;
class KeyframeMeshSet;
class Tentacle;

namespace body {
inline constexpr float kBellScale = 0.85f;
inline constexpr float kThinForceFactor = 0.2f;
inline constexpr float kOralForceFactor = 0.5f;
inline constexpr float kGlowTimeFactor = 0.2f;
// The joint and direction counts of the two anchor sets the strands hang from.
inline constexpr uint32_t kBellJoints = 64, kBellDirections = 32;
inline constexpr uint32_t kInnerJoints = 12, kInnerDirections = 12;
}  // namespace body

class JellyBody {
public:
    JellyBody(int32_t partCapacity, int32_t keyframeCount);
    ~JellyBody() = default;
    JellyBody(const JellyBody&) = delete;
    JellyBody& operator=(const JellyBody&) = delete;

    // The index of the new part, or -1 when the body is full or already lists the set: a body is
    // wired once.
    int32_t AddMeshSet(KeyframeMeshSet* set, int32_t glowFlag);
    // Refused (false) once every part has its texture.
    bool AddTexture(IDirect3DTexture9* texture);
    void AddTentacle(Tentacle* strand);
    bool IsWired() const { return static_cast<int32_t>(meshSets.size()) == partCapacity; }

    void ComputeKeyframeWeights(double t);
    void UpdateWorldMatrix(double t, float phase, const D3DXVECTOR3& p, const D3DXMATRIX& orientation);
    void Animate(float step, float phase, const D3DXVECTOR3& p, const D3DXMATRIX& orientation);
    void ApplyForcesToTentacles(const ForceList& forces, float dt);

    // The three draws of a frame, after Animate. Each returns the result of the effect's End, or
    // S_OK when something it needs is missing and nothing was drawn.
    HRESULT RenderTentacles(IDirect3DDevice9* device);
    HRESULT RenderParts(IDirect3DDevice9* device);
    HRESULT RenderGlowParts(IDirect3DDevice9* device, int32_t glow);

    float Bob() const;

    float scale = 1.0f;
    float bobAmplitude = 0.5f;
    float bobFrequency = 2.0f;
    float bobPhase = -1.2f;
    float keyframeWeights[3] = {0.0f, 0.0f, 0.0f};
    uint32_t keyframeIndices[3] = {0, 0, 0};
    // Kept in double: a float sum stops advancing after a few days of running.
    double keyframeT = 0.0;
    int32_t keyframeCount;
    double pulseTime = 0.0;
    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    // Each body holds its own list of the shared sets.
    std::vector<KeyframeMeshSet*> meshSets;
    std::vector<Tentacle*> tentacles;
    std::vector<int32_t> glowFlags;
    std::vector<IDirect3DTexture9*> textures;
    IDirect3DTexture9* tentacleTexture = nullptr;
    IDirect3DVertexDeclaration9* bellDeclaration = nullptr;
    IDirect3DVertexDeclaration9* tentacleDeclaration = nullptr;
    ID3DXEffect* bodyEffect = nullptr;
    ID3DXEffect* tentacleEffect = nullptr;
    D3DXMATRIX world;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3DXMATRIX worldViewProj;
    D3DXMATRIX tentacleWorld;
    D3DXMATRIX viewProj;
    D3DXVECTOR4 eye{0.0f, 0.0f, 0.0f, 1.0f};

private:
    // Sets A and B exist with the joints the strands are anchored at.
    bool HasAnchorSets() const;
    void SetMorphParameters() const;
    HRESULT DrawParts(IDirect3DDevice9* device, bool glowOnly) const;

    int32_t partCapacity;
};
