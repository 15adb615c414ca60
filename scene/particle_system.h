#pragma once
// The cloud of drifting specks around the jellyfish. Each particle lives up to 20 seconds, drifts
// with the velocity the force fields give at its position and is born again at a random point of
// the spawn sphere when its life runs out or it leaves the sphere. Drawn as one point list.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/d3d9.h"
#include "platform/d3dx9effect.h"
#include "platform/d3dx9math.h"
#include "scene/force_list.h"
#include "scene/particle_records.h"

class ParticleSystem {
public:
    // Counts above this are cut to it: the buffers are sized for it.
    static constexpr uint32_t MaxCount = 20000;

    ParticleSystem(uint32_t count, float radius);
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Particles already alive stay where they are.
    void SetCentre(const D3DXVECTOR3& c) { centre = c; }
    // A random point strictly inside the spawn sphere.
    D3DXVECTOR3& RandomSpawnPoint(D3DXVECTOR3& out) const;

    // Ages, moves and respawns every particle.
    void Step(float dt);
    // Step, then uploads the positions to the vertex buffer (skipped without one).
    void Update(float dt);
    // Creates the buffer when missing; the next Update fills it.
    void CreateVertexBuffer(IDirect3DDevice9* device);
    // Draws every particle with `effect`; nothing without a buffer.
    void Render(IDirect3DDevice9* device);
    // A new count respawns every particle; the current count changes nothing.
    void Resize(IDirect3DDevice9* device, uint32_t count);

    uint32_t Count() const { return count; }
    float Radius() const { return radius; }
    const D3DXVECTOR3& Centre() const { return centre; }
    ForceList& Forces() { return forces; }
    std::span<ParticleRecord> Particles() { return particles; }
    std::span<const ParticleVertex> VertexCopy() const { return vertexCopy; }
    IDirect3DVertexBuffer9* VertexBuffer() const { return vertexBuffer; }

    // Set by the application.
    float scale = 1.0f;                          // point-size scale
    IDirect3DTexture9* spriteTexture = nullptr;  // owned: released by the destructor
    ID3DXEffect* effect = nullptr;               // borrowed
    D3DXMATRIX viewProj;                         // view x projection, row vectors
    D3DXVECTOR4 eye{0.0f, 0.0f, 0.0f, 1.0f};     // camera position, w = 1

private:
    void Spawn(uint32_t n);
    float NewLife() const;

    std::vector<ParticleRecord> particles;
    std::vector<ParticleVertex> vertexCopy;
    // Step's working storage: the positions and the force sums there, sampled as one batch.
    std::vector<D3DXVECTOR3> positions;
    std::vector<D3DXVECTOR3> velocities;
    D3DXVECTOR3 centre{0.0f, 0.0f, 0.0f};
    uint32_t count = 0;
    float radius;
    ForceList forces;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
};
