// The device side of the particle cloud and the strands: their buffers, and what their draws put on
// the screen through the program's own effects.
#include <cstring>
#include <vector>

#include "scene/particle_system.h"
#include "scene/tentacle.h"
#include "scene_device.h"
#include "steering/random.h"

namespace scene_test {
namespace {

// A write-only buffer of the managed pool, which survives a device reset.
void ExpectManagedBuffer(IDirect3DVertexBuffer9* buffer, UINT size, DWORD fvf) {
    ASSERT_NE(buffer, nullptr);
    D3DVERTEXBUFFER_DESC desc{};
    buffer->GetDesc(&desc);
    EXPECT_EQ(desc.Size, size);
    EXPECT_EQ(desc.FVF, fvf);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(desc.Usage, D3DUSAGE_WRITEONLY);
}

template <typename T>
std::vector<T> ReadBack(IDirect3DVertexBuffer9* buffer, size_t count) {
    std::vector<T> out(count);
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), S_OK);
    if (data) std::memcpy(out.data(), data, count * sizeof(T));
    buffer->Unlock();
    return out;
}

using ParticleBuffer = SceneDevice;

TEST_F(ParticleBuffer, CreatedOnceAndFilledByUpdateWithUZero) {
    ParticleSystem empty(0, 115);
    empty.CreateVertexBuffer(device_);
    EXPECT_EQ(empty.VertexBuffer(), nullptr);

    ParticleSystem system(300, 115);
    system.CreateVertexBuffer(device_);
    IDirect3DVertexBuffer9* buffer = system.VertexBuffer();
    ExpectManagedBuffer(buffer, 300 * 16, 0x30102);
    system.CreateVertexBuffer(device_);
    EXPECT_EQ(system.VertexBuffer(), buffer);

    system.Update(0.05f);
    const std::vector<ParticleVertex> uploaded = ReadBack<ParticleVertex>(buffer, 300);
    for (size_t i = 0; i < uploaded.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(uploaded[i].x, system.Particles()[i].x);
        EXPECT_EQ(uploaded[i].y, system.Particles()[i].y);
        EXPECT_EQ(uploaded[i].z, system.Particles()[i].z);
        EXPECT_EQ(uploaded[i].u, 0.0f);
    }
}

TEST_F(ParticleBuffer, ResizeKeepsTheSameCountAndRespawnsForANewOne) {
    steering::srand(21);
    ParticleSystem system(40, 115);
    system.CreateVertexBuffer(device_);
    IDirect3DVertexBuffer9* buffer = system.VertexBuffer();
    const ParticleRecord first = system.Particles()[0];

    const int next = steering::rand();
    steering::srand(21);
    ParticleSystem replay(40, 115);
    system.Resize(device_, 40);
    EXPECT_EQ(steering::rand(), next);  // drew nothing
    EXPECT_EQ(system.VertexBuffer(), buffer);
    EXPECT_EQ(system.Particles()[0].x, first.x);
    EXPECT_EQ(system.Particles()[0].life, first.life);

    system.Resize(device_, 0);
    EXPECT_EQ(system.Count(), 0u);
    EXPECT_TRUE(system.Particles().empty());
    EXPECT_TRUE(system.VertexCopy().empty());
    EXPECT_EQ(system.VertexBuffer(), nullptr);
    system.Update(0.1f);  // nothing to step or upload

    system.SetCentre({1000, 0, 0});
    system.Resize(device_, 25);
    ASSERT_EQ(system.Count(), 25u);
    for (const ParticleRecord& p : system.Particles()) EXPECT_NEAR(p.x, 1000.0f, 115.0f);  // around the new centre
    ExpectManagedBuffer(system.VertexBuffer(), 25 * 16, 0x30102);
}

// One particle at the origin, seen by the saver's camera: a sprite of 6 x scale x 2^(-0.005 x 300)
// pixels in the middle of the screen; nothing without a buffer.
TEST_F(ParticleBuffer, RenderDrawsEachParticleAsASpriteThroughTheEffect) {
    ParticleSystem system(1, 115);
    system.effect = LoadEffect("particles.fx");
    ASSERT_NE(system.effect, nullptr);
    system.spriteTexture = WhiteTexture();
    system.scale = 10;  // a sprite 21 pixels wide
    const D3DXVECTOR3 eye(0, 0, -300), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.48332196f, 1.0f, 1.0f, 1000.0f);
    D3DXMatrixMultiply(&system.viewProj, &view, &projection);
    system.eye = D3DXVECTOR4(0, 0, -300, 1);
    system.Render(device_);  // no buffer yet

    system.CreateVertexBuffer(device_);
    system.Particles()[0] = {0, 0, 0, 10};
    system.Update(0);
    // The layout of another pass is on the device; Render sets its own.
    IDirect3DVertexDeclaration9* strands = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(TentaclePointVertexElements, &strands), S_OK);
    device_->SetVertexDeclaration(strands);
    system.Render(device_);
    strands->Release();

    const std::vector<uint32_t> picture = Present();
    Save(picture, "particle_sprite");
    EXPECT_EQ(picture[32 * kSize + 32], 0xffffffu);
    EXPECT_NEAR(LitInRow(picture, 32), 21, 2);
    EXPECT_EQ(LitInRow(picture, 2), 0);
}

using StrandBuffer = SceneDevice;

TEST_F(StrandBuffer, CreatedOnceAndCopiedOnEveryCall) {
    Tentacle strand(256, 8, 1, 2, 170, 0.1f);
    strand.CreateVertexBuffer(device_);
    IDirect3DVertexBuffer9* buffer = strand.VertexBuffer();
    ExpectManagedBuffer(buffer, 256 * 44, 0);
    ASSERT_NE(buffer, nullptr);

    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), S_OK);
    std::memset(data, 0x7f, 256 * 44);
    buffer->Unlock();
    strand.CreateVertexBuffer(device_);
    EXPECT_EQ(strand.VertexBuffer(), buffer);
    const std::vector<TentaclePointVertex> copied = ReadBack<TentaclePointVertex>(buffer, 256);
    EXPECT_EQ(std::memcmp(copied.data(), strand.PointVertices().data(), 256 * 44), 0);

    Tentacle other(256, 6, 1, 2, 170, 0.1f);
    other.CreateVertexBuffer(device_);
    EXPECT_EQ(other.VertexBuffer(), nullptr);
}

// An oral arm stretched along a row above the middle of the screen, drawn with the strand effect from
// the buffer as the tentacle pass does. The last point has no segment, so the vertex program would
// put it at the origin, the middle of the screen: it must not be drawn.
TEST_F(StrandBuffer, DrawPointsDrawsAllButTheLastPoint) {
    steering::srand(3);
    Tentacle strand(256, 8, 5, 8, 170, 1.0f);
    for (int i = 0; i < 30; ++i) strand.Update({-25, 20, 0}, {-1, 0, 0});
    strand.CreateVertexBuffer(device_);
    ID3DXEffect* effect = LoadEffect("strands.fx");
    ASSERT_NE(effect, nullptr);
    D3DXMATRIX worldToClip, identity;
    D3DXMatrixScaling(&worldToClip, 1.0f / 32, 1.0f / 32, 0.001f);  // one unit a pixel
    worldToClip._43 = 0.5f;
    D3DXMatrixIdentity(&identity);
    const D3DXVECTOR4 eye(0, 0, -300, 1);
    effect->SetMatrix("modelViewProj", &worldToClip);
    effect->SetMatrix("matrixWorld", &identity);
    effect->SetVector("veye", &eye);
    effect->SetFloat("scale", 3);
    effect->SetFloat("choise", 0);  // the plain distance fade: no texture needed
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(TentaclePointVertexElements, &declaration), S_OK);
    device_->SetVertexDeclaration(declaration);
    device_->SetStreamSource(0, strand.VertexBuffer(), 0, sizeof(TentaclePointVertex));
    effect->SetTechnique("T0");
    UINT passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    effect->SetMatrixArray("m_ms", strand.SplineMatrices().data(), 9);
    effect->SetFloat("intensity", strand.Intensity());
    EXPECT_EQ(strand.DrawPoints(device_), S_OK);
    effect->EndPass();
    effect->End();
    declaration->Release();

    const std::vector<uint32_t> picture = Present();
    Save(picture, "strand_points");
    int lit = 0;
    for (int y = 0; y < 24; ++y) lit += LitInRow(picture, y);
    EXPECT_GT(lit, 100);  // from x = -25 to the right, above the middle
    for (int y = 30; y <= 34; ++y)
        for (int x = 30; x <= 34; ++x) EXPECT_EQ(picture[size_t(y) * kSize + x], 0u) << x << ", " << y;
}

}  // namespace
}  // namespace scene_test
