#include "scene/jelly_body.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scene/force_list.h"
#include "scene/keyframe_mesh_set.h"
#include "scene/tentacle.h"

namespace {
// The base colour of the bell parts.
const D3DXVECTOR4 kBellGreen{0.265625f, 0.3984375f, 0.53125f, 1.0f};
}  // namespace

JellyBody::JellyBody(int32_t partCapacity_, int32_t keyframeCount_)
    : keyframeCount(std::max(keyframeCount_, 1)), partCapacity(std::max(partCapacity_, 0)) {
    meshSets.reserve(partCapacity);
    glowFlags.reserve(partCapacity);
    textures.reserve(partCapacity);
    for (D3DXMATRIX* m : {&world, &view, &projection, &worldViewProj, &tentacleWorld, &viewProj})
        D3DXMatrixIdentity(m);
}

int32_t JellyBody::AddMeshSet(KeyframeMeshSet* set, int32_t glowFlag) {
    if (IsWired() || std::find(meshSets.begin(), meshSets.end(), set) != meshSets.end()) return -1;
    meshSets.push_back(set);
    glowFlags.push_back(glowFlag);
    return static_cast<int32_t>(meshSets.size()) - 1;
}

bool JellyBody::AddTexture(IDirect3DTexture9* texture) {
    if (static_cast<int32_t>(textures.size()) >= partCapacity) return false;
    textures.push_back(texture);
    return true;
}

void JellyBody::AddTentacle(Tentacle* strand) { tentacles.push_back(strand); }

// Ten keyframes form a closed chain of five quadratic Bezier segments: whole values of t show an
// even keyframe exactly, the odd ones only pull the curve.
void JellyBody::ComputeKeyframeWeights(double t) {
    keyframeT = t;
    const double whole = std::floor(t);
    const float f = static_cast<float>(t - whole);
    keyframeWeights[0] = (1.0f - f) * (1.0f - f);
    keyframeWeights[1] = 2.0f * f * (1.0f - f);
    keyframeWeights[2] = f * f;
    // Modulo in double: exact for every whole number a double holds, negative ones included.
    const double n = keyframeCount;
    double e = std::fmod(2.0 * whole, n);
    if (e < 0.0) e += n;
    const auto k0 = static_cast<uint32_t>(e);
    keyframeIndices[0] = k0;
    keyframeIndices[1] = (k0 + 1) % static_cast<uint32_t>(keyframeCount);
    keyframeIndices[2] = (k0 + 2) % static_cast<uint32_t>(keyframeCount);
}

// The bob follows the keyframe parameter, so it has the period of the pulse.
float JellyBody::Bob() const {
    const double cycle = std::fmod(keyframeT, static_cast<double>(keyframeCount));
    return static_cast<float>(bobAmplitude *
                              std::sin(2.0 * std::numbers::pi * bobFrequency * cycle / keyframeCount + bobPhase));
}

void JellyBody::UpdateWorldMatrix(double t, float phase, const D3DXVECTOR3& p, const D3DXMATRIX& orientation) {
    ComputeKeyframeWeights(t + phase);
    const float bob = Bob();
    position = p;
    // Scaled and bobbed along the bell's own axis (+y) before it is turned and placed.
    D3DXMATRIX scaling, lift, placing;
    D3DXMatrixScaling(&scaling, body::kBellScale, body::kBellScale, body::kBellScale);
    D3DXMatrixTranslation(&lift, 0.0f, bob, 0.0f);
    D3DXMatrixTranslation(&placing, position.x, position.y, position.z);
    D3DXMatrixMultiply(&world, &scaling, &lift);
    D3DXMatrixMultiply(&world, &world, &orientation);
    D3DXMatrixMultiply(&world, &world, &placing);
}

bool JellyBody::HasAnchorSets() const {
    if (meshSets.size() < 2 || !meshSets[0] || !meshSets[1]) return false;
    const KeyframeMeshSet& bell = *meshSets[0];
    const KeyframeMeshSet& inner = *meshSets[1];
    return bell.jointCount == body::kBellJoints && bell.directionCount == body::kBellDirections &&
           inner.jointCount == body::kInnerJoints && inner.directionCount == body::kInnerDirections;
}

void JellyBody::Animate(float step, float phase, const D3DXVECTOR3& p, const D3DXMATRIX& orientation) {
    pulseTime += step;
    UpdateWorldMatrix(pulseTime, phase, p, orientation);
    D3DXMatrixMultiply(&worldViewProj, &world, &view);
    D3DXMatrixMultiply(&worldViewProj, &worldViewProj, &projection);
    if (!HasAnchorSets()) return;

    const uint32_t* k = keyframeIndices;
    const float* w = keyframeWeights;
    KeyframeMeshSet& bell = *meshSets[0];
    KeyframeMeshSet& inner = *meshSets[1];
    bell.BlendJointPairs(world, k[0], k[1], k[2], w[0], w[1], w[2]);
    inner.BlendRadialJoints(world, k[0], k[1], k[2], w[0], w[1], w[2]);
    // The thin strands hang from the bell's rim ring, the oral arms from the inner bell's joints.
    const size_t rim = bell.directionCount;
    const size_t strands = std::min(tentacles.size(), rim + inner.jointCount);
    for (size_t i = 0; i < strands; ++i) {
        if (i < rim)
            tentacles[i]->Update(bell.joints[i], bell.directions[i]);
        else
            tentacles[i]->Update(inner.joints[i - rim], inner.directions[i - rim]);
    }
}

// Overwrites the offsets with the force where each joint stood after the last update.
void JellyBody::ApplyForcesToTentacles(const ForceList& forces, float dt) {
    if (!HasAnchorSets()) return;
    const size_t rim = meshSets[0]->directionCount;
    for (size_t i = 0; i < tentacles.size(); ++i) {
        const float factor = dt * (i < rim ? body::kThinForceFactor : body::kOralForceFactor);
        Tentacle& strand = *tentacles[i];
        const auto offsets = strand.Offsets();
        // One batch for the strand's joints: the fields are far cheaper per point that way.
        forces.SumAt(strand.JointCopy().first(offsets.size()), offsets);
        for (D3DXVECTOR3& offset : offsets) offset *= factor;
    }
}

// Every strand, the oral arms too, is drawn from the first strand's buffer with its point count,
// placed on its own curve by its own segment matrices.
HRESULT JellyBody::RenderTentacles(IDirect3DDevice9* device) {
    if (!tentacleEffect || !tentacleDeclaration || !tentacleTexture || tentacles.empty() ||
        !tentacles[0]->VertexBuffer())
        return S_OK;
    ID3DXEffect& effect = *tentacleEffect;
    const Tentacle& first = *tentacles[0];
    effect.SetMatrix("modelViewProj", &viewProj);
    effect.SetMatrix("matrixWorld", &tentacleWorld);
    effect.SetVector("veye", &eye);
    effect.SetFloat("scale", scale);
    effect.SetFloat("choise", 1.0f);
    device->SetVertexDeclaration(tentacleDeclaration);
    effect.SetTexture("renderTexture0", tentacleTexture);
    device->SetStreamSource(0, first.VertexBuffer(), 0, sizeof(TentaclePointVertex));
    effect.SetTechnique("T0");
    UINT passes = 0;
    effect.Begin(&passes, 0);
    for (UINT pass = 0; pass < passes; ++pass) {
        effect.Pass(pass);
        for (const Tentacle* strand : tentacles) {
            const auto matrices = strand->SplineMatrices();
            effect.SetMatrixArray("m_ms", matrices.data(), static_cast<UINT>(matrices.size()));
            effect.SetFloat("intensity", strand->Intensity());
            first.DrawPoints(device);
        }
    }
    return effect.End();
}

void JellyBody::SetMorphParameters() const {
    ID3DXEffect& effect = *bodyEffect;
    effect.SetMatrix("modelViewProj", &worldViewProj);
    effect.SetMatrix("matrixWorld", &world);
    effect.SetVector("veye", &eye);
    effect.SetFloat("fWeight0", keyframeWeights[0]);
    effect.SetFloat("fWeight1", keyframeWeights[1]);
    effect.SetFloat("fWeight2", keyframeWeights[2]);
}

// Every pass of the selected technique draws the parts, or only the glowing ones.
HRESULT JellyBody::DrawParts(IDirect3DDevice9* device, bool glowOnly) const {
    const size_t parts = std::min(meshSets.size(), textures.size());
    UINT passes = 0;
    bodyEffect->Begin(&passes, 0);
    for (UINT pass = 0; pass < passes; ++pass) {
        bodyEffect->Pass(pass);
        for (size_t j = 0; j < parts; ++j) {
            if (glowOnly && glowFlags[j] != 1) continue;
            bodyEffect->SetTexture("renderTexture0", textures[j]);
            meshSets[j]->DrawMorph(device, keyframeIndices[0], keyframeIndices[1], keyframeIndices[2]);
        }
    }
    return bodyEffect->End();
}

HRESULT JellyBody::RenderParts(IDirect3DDevice9* device) {
    if (!bodyEffect || !bellDeclaration) return S_OK;
    SetMorphParameters();
    bodyEffect->SetVector("green", &kBellGreen);
    device->SetVertexDeclaration(bellDeclaration);
    bodyEffect->SetTechnique("T0");
    return DrawParts(device, false);
}

// "green" keeps what RenderParts gave it this frame; a glow other than 0 or 1 keeps the technique
// the effect last had.
HRESULT JellyBody::RenderGlowParts(IDirect3DDevice9* device, int32_t glow) {
    if (!bodyEffect || !bellDeclaration) return S_OK;
    SetMorphParameters();
    bodyEffect->SetFloat("gtime", static_cast<float>(keyframeT * body::kGlowTimeFactor));
    device->SetVertexDeclaration(bellDeclaration);
    if (glow == 0) bodyEffect->SetTechnique("T0");
    if (glow == 1) bodyEffect->SetTechnique("T1");
    return DrawParts(device, true);
}
