#include "scene/particle_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "steering/random.h"

namespace {
constexpr float kMaxLife = 20.0f;  // seconds
}  // namespace

ParticleSystem::ParticleSystem(uint32_t count, float radius) : radius(radius) {
    D3DXMatrixIdentity(&viewProj);
    Spawn(count);
}

ParticleSystem::~ParticleSystem() {
    if (vertexBuffer) vertexBuffer->Release();
    if (spriteTexture) spriteTexture->Release();
    vertexBuffer = nullptr;
    spriteTexture = nullptr;
}

D3DXVECTOR3& ParticleSystem::RandomSpawnPoint(D3DXVECTOR3& out) const {
    const Vec3 p = RandomInUnitSphere();
    out = D3DXVECTOR3(centre.x + radius * p.x, centre.y + radius * p.y, centre.z + radius * p.z);
    return out;
}

float ParticleSystem::NewLife() const {
    return static_cast<float>(steering::rand()) * steering::kRandFraction * kMaxLife;
}

// Each particle draws its sphere point first and its life second.
void ParticleSystem::Spawn(uint32_t n) {
    count = std::min(n, MaxCount);
    particles.resize(count);
    vertexCopy.resize(count);
    positions.resize(count);
    velocities.resize(count);
    for (ParticleRecord& p : particles) {
        D3DXVECTOR3 at;
        RandomSpawnPoint(at);
        p = {at.x, at.y, at.z, NewLife()};
    }
}

void ParticleSystem::Step(float dt) {
    // A particle's force depends only on where it stands at the start of the step, so the fields
    // are sampled for all of them at once; the particles are then treated one by one in order.
    for (uint32_t i = 0; i < count; ++i) positions[i] = D3DXVECTOR3(particles[i].x, particles[i].y, particles[i].z);
    forces.SumAt(positions, velocities);
    for (uint32_t i = 0; i < count; ++i) {
        ParticleRecord& p = particles[i];
        p.life -= dt;
        D3DXVECTOR3 at = positions[i];
        if (p.life <= 0.0f) {
            RandomSpawnPoint(at);
            p = {at.x, at.y, at.z, NewLife()};
            continue;  // a reborn particle does not move in this step
        }
        // The force sum acts directly as the velocity: particles keep none of their own.
        at += velocities[i] * dt;
        const D3DXVECTOR3 fromCentre = at - centre;
        // Written so that a position that overflowed to infinity or NaN counts as outside too.
        if (!(std::sqrt(D3DXVec3LengthSq(&fromCentre)) < radius)) RandomSpawnPoint(at);
        p.x = at.x;
        p.y = at.y;
        p.z = at.z;
    }
}

void ParticleSystem::Update(float dt) {
    Step(dt);
    for (uint32_t i = 0; i < count; ++i) {
        vertexCopy[i].x = particles[i].x;
        vertexCopy[i].y = particles[i].y;
        vertexCopy[i].z = particles[i].z;
    }
    if (!vertexBuffer) return;
    void* data = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, &data, 0))) return;
    std::memcpy(data, vertexCopy.data(), vertexCopy.size() * sizeof(ParticleVertex));
    vertexBuffer->Unlock();
}

void ParticleSystem::CreateVertexBuffer(IDirect3DDevice9* device) {
    if (!vertexBuffer && count > 0) {
        IDirect3DVertexBuffer9* created = nullptr;
        if (SUCCEEDED(device->CreateVertexBuffer(count * sizeof(ParticleVertex), D3DUSAGE_WRITEONLY,
                                                 ParticleVertexFVF, D3DPOOL_MANAGED, &created, nullptr)))
            vertexBuffer = created;
    }
    for (ParticleVertex& v : vertexCopy) v.u = 0.0f;
}

void ParticleSystem::Render(IDirect3DDevice9* device) {
    if (!vertexBuffer || !effect) return;
    effect->SetFloat("scale", scale);
    effect->SetMatrix("mViewProj", &viewProj);
    effect->SetVector("view_position", &eye);
    effect->SetTexture("texsnow0", spriteTexture);
    effect->SetTechnique("T0");
    UINT passes = 0;
    effect->Begin(&passes, 0);
    for (UINT i = 0; i < passes; ++i) {
        effect->BeginPass(i);
        // In every pass: the render pass before may have left another vertex layout on the device.
        device->SetFVF(ParticleVertexFVF);
        device->SetStreamSource(0, vertexBuffer, 0, sizeof(ParticleVertex));
        device->DrawPrimitive(D3DPT_POINTLIST, 0, count);
        effect->EndPass();
    }
    effect->End();
}

void ParticleSystem::Resize(IDirect3DDevice9* device, uint32_t n) {
    if (std::min(n, MaxCount) == count) return;
    particles = {};
    vertexCopy = {};
    positions = {};
    velocities = {};
    if (vertexBuffer) {
        vertexBuffer->Release();
        vertexBuffer = nullptr;
    }
    Spawn(n);
    if (count > 0) CreateVertexBuffer(device);
}
