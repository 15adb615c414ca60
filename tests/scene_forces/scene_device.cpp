#include "scene_device.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "backend/backend.h"

namespace scene_test {

namespace {
HWND Window() {
    static HWND window = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "SceneTest";
        RegisterClassA(&wc);
        return CreateWindowExA(0, "SceneTest", "", WS_POPUP | WS_VISIBLE, 0, 0, int(kSize),
                               int(kSize), nullptr, nullptr, nullptr, nullptr);
    }();
    return window;
}
}  // namespace

void SceneDevice::SetUp() {
    ASSERT_NE(Window(), nullptr);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kSize;
    pp.BackBufferHeight = kSize;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = Window();
    pp.Windowed = TRUE;
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, Window(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device), S_OK);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_POINTSCALEENABLE, TRUE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    device->BeginScene();
}

void SceneDevice::TearDown() {
    for (IUnknown* object : owned) object->Release();
    if (device) device->Release();
    if (d3d) d3d->Release();
}

std::vector<uint32_t> SceneDevice::Present() {
    device->EndScene();
    std::vector<uint32_t> pixels(size_t(kSize) * kSize);
    IDirect3DSurface9* back = nullptr;
    EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
    D3DLOCKED_RECT locked{};
    if (back && SUCCEEDED(back->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        for (UINT y = 0; y < kSize; ++y)
            for (UINT x = 0; x < kSize; ++x)
                pixels[size_t(y) * kSize + x] =
                    reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(locked.pBits) + locked.Pitch * y)[x] &
                    0xffffff;
        back->UnlockRect();
    }
    if (back) back->Release();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    return pixels;
}

void SceneDevice::Save(const std::vector<uint32_t>& picture, const std::string& name) {
    const char* dir = std::getenv("OCELIVA_TEST_TMP");
    if (!dir) return;
    constexpr int kZoom = 4;  // big enough to see single sprites
    std::vector<unsigned char> rgba;
    for (UINT y = 0; y < kSize * kZoom; ++y)
        for (UINT x = 0; x < kSize * kZoom; ++x) {
            const uint32_t p = picture[size_t(y / kZoom) * kSize + x / kZoom];
            rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255});
        }
    std::filesystem::create_directories(dir);
    platform::backend::WritePng(std::string(dir) + "/" + name + ".png", int(kSize) * kZoom, int(kSize) * kZoom, rgba);
}

ID3DXEffect* SceneDevice::LoadEffect(const std::string& file) {
    std::ifstream in(std::string(OCELIVA_EFFECTS_DIR) + "/" + file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ID3DXEffect* effect = nullptr;
    EXPECT_EQ(D3DXCreateEffect(device, text.data(), UINT(text.size()), nullptr, nullptr, 0, nullptr, &effect, nullptr),
              S_OK)
        << file;
    if (effect) owned.push_back(effect);
    return effect;
}

IDirect3DTexture9* SceneDevice::WhiteTexture() {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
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
    for (UINT x = 0; x < kSize; ++x) lit += picture[size_t(y) * kSize + x] != 0;
    return lit;
}

}  // namespace scene_test
