/*
 * Test fixture that draws into a small window device and reads the result back. SetUp creates the
 * device and sets additive point-sprite state on a black target. It then begins a scene, so a test
 * draws and calls Present to end the scene and get the pixels. LoadEffect records each effect it
 * creates in owned, and TearDown releases them.
 */
#include "scene_device.h"

#include <fstream>
#include <iterator>

#include "test_picture.h"

namespace scene_test {

void SceneDevice::SetUp() {
    ASSERT_NO_FATAL_FAILURE(DeviceWindowTest::SetUp());
    D3DPRESENT_PARAMETERS pp = WindowedParameters(kSize, kSize);
    // A lockable back buffer lets ReadBackBuffer read the drawn pixels.
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    device_ = CreateDevice(&pp);
    ASSERT_NE(device_, nullptr);
    // Depth testing is off, and ONE/ONE blending adds overlapping sprites together. The target is
    // cleared to black, so every pixel left undrawn reads 0, which LitInRow relies on.
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device_->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    device_->BeginScene();
}

void SceneDevice::TearDown() {
    // Effects from LoadEffect are released before the base fixture's TearDown runs.
    for (IUnknown* object : owned) object->Release();
    DeviceWindowTest::TearDown();
}

std::vector<uint32_t> SceneDevice::Present() {
    device_->EndScene();
    // The pixels are read from the back buffer after EndScene and before Present.
    std::vector<uint32_t> pixels = ReadBackBuffer(device_, kSize, kSize);
    device_->Present(nullptr, nullptr, nullptr, nullptr);
    return pixels;
}

void SceneDevice::Save(const std::vector<uint32_t>& picture, const std::string& name) {
    constexpr int kZoom = 4;  // big enough to see single sprites
    std::vector<uint32_t> zoomed;
    for (UINT y = 0; y < kSize * kZoom; ++y)
        for (UINT x = 0; x < kSize * kZoom; ++x) zoomed.push_back(picture[size_t(y / kZoom) * kSize + x / kZoom]);
    SaveTestPicture(name, int(kSize) * kZoom, int(kSize) * kZoom, zoomed);
}

ID3DXEffect* SceneDevice::LoadEffect(const std::string& file) {
    std::ifstream in(std::string(OCELIVA_EFFECTS_DIR) + "/" + file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ID3DXEffect* effect = nullptr;
    EXPECT_EQ(D3DXCreateEffect(device_, text.data(), UINT(text.size()), nullptr, nullptr, 0, nullptr, &effect, nullptr),
              S_OK)
        << file;
    // Only effects that were created are recorded, so TearDown never releases a null pointer.
    if (effect) owned.push_back(effect);
    return effect;
}

// An 8 by 8 texture filled with opaque white, one row at a time using the lock's pitch.
IDirect3DTexture9* SceneDevice::WhiteTexture() {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    D3DLOCKED_RECT locked{};
    if (texture && SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                reinterpret_cast<uint32_t*>(static_cast<BYTE*>(locked.pBits) + locked.Pitch * y)[x] = 0xffffffff;
        texture->UnlockRect(0);
    }
    return texture;
}

int LitInRow(const std::vector<uint32_t>& picture, int y) {
    int lit = 0;
    // Counts the non-black pixels in row y, which depends on the black clear done in SetUp.
    for (UINT x = 0; x < kSize; ++x) lit += picture[size_t(y) * kSize + x] != 0;
    return lit;
}

}  // namespace scene_test
