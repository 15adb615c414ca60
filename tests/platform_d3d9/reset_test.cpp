// Reset, the lost-device cycle, and what survives them.
#include <cstring>

#include "device_fixture.h"
#include "platform/testing.h"

namespace d3d9_test {
namespace {

using ResetTest = DeviceTest;

// Exercises Reset and the lost-device cycle on windowed and full-screen devices. It checks what a
// Reset clears (render and sampler states, the bound texture), what it keeps (managed buffers and
// textures), how the back buffer is sized and stretched when presented, and how display modes are
// taken and given back. FullScreenTest works on its own second window and on displays simulated
// through platform::testing. A lost device is expected to answer DEVICELOST, then DEVICENOTRESET
// once it may be reset, and D3D_OK only after a Reset succeeds. Vertex is the
// position-plus-one-texcoord layout that the quad draw feeds through D3DFVF_XYZ | D3DFVF_TEX1.
struct Vertex {
    float x, y, z, u, v;
};

TEST_F(ResetTest, ManagedBufferAndTextureSurviveAResetToAnotherSizeAndStatesReturnToDefaults) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    IDirect3DTexture9* texture = nullptr;
    // A 1x1 texture returns its one texel wherever it is sampled, so every texture coordinate in
    // the quad can be zero.
    ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    *static_cast<DWORD*>(locked.pBits) = D3DCOLOR_XRGB(40, 150, 90);
    texture->UnlockRect(0);
    // The left half of the screen.
    const Vertex quad[6] = {{-1, -1, 0.5f, 0, 0}, {-1, 1, 0.5f, 0, 0}, {0, 1, 0.5f, 0, 0},
                            {-1, -1, 0.5f, 0, 0}, {0, 1, 0.5f, 0, 0},  {0, -1, 0.5f, 0, 0}};
    IDirect3DVertexBuffer9* vb = nullptr;
    const DWORD fvf = D3DFVF_XYZ | D3DFVF_TEX1;
    // Six vertices of five floats give 6 * 20 = 120 bytes, and the stride later passed is
    // sizeof(Vertex) = 20.
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof(quad), D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    void* data = nullptr;
    // An offset and size of 0 lock the whole buffer.
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, quad, sizeof(quad));
    vb->Unlock();

    // Texture, FVF and stream are bound again on every call, so the second draw does not depend on
    // bindings that Reset drops, as the check on GetTexture below shows for the texture.
    auto draw = [&](Picture* picture) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 64), 1.0f, 0);
        device_->BeginScene();
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetTexture(0, texture);
        device_->SetFVF(fvf);
        device_->SetStreamSource(0, vb, 0, sizeof(Vertex));
        EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
        device_->EndScene();
        return PresentAndCapture(device_, picture);
    };
    Picture before;
    ASSERT_TRUE(draw(&before));
    // (10, 10) lies in the left half covered by the quad and shows the texel colour. The right
    // half keeps the clear colour.
    EXPECT_EQ(before.At(10, 10), (Rgb{40, 150, 90}));
    EXPECT_EQ(before.At(kWidth - 10, 10), (Rgb{0, 0, 64}));

    // Two non-default states set just before Reset, so the checks below can see Reset put them
    // back.
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    D3DPRESENT_PARAMETERS p = WindowedParameters();
    // Half the client size, so the stretch at present shows up in the capture.
    p.BackBufferWidth = kWidth / 2;
    p.BackBufferHeight = kHeight / 2;
    ASSERT_EQ(device_->Reset(&p), D3D_OK);
    DWORD value = 0;
    // After Reset, alpha blending is off, z-buffering is on, U addressing is back to wrap and no
    // texture is bound.
    device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(FALSE));
    device_->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DZB_TRUE));
    device_->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_WRAP));
    // bound starts non-null, so the null check proves GetTexture wrote null rather than leaving
    // the pointer alone.
    IDirect3DBaseTexture9* bound = texture;
    device_->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    // GetBackBuffer added a reference, which is dropped once the description is read.
    backBuffer->Release();
    EXPECT_EQ(desc.Width, static_cast<UINT>(kWidth / 2));
    EXPECT_EQ(desc.Height, static_cast<UINT>(kHeight / 2));
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);

    // The smaller back buffer is stretched over the whole client area.
    Picture after;
    ASSERT_TRUE(draw(&after));
    after.Save("after_reset");
    EXPECT_EQ(after.At(10, 10), (Rgb{40, 150, 90}));
    // The half-size buffer is stretched over the whole client area, so the quad's left half still
    // covers the left half of the window down to the bottom, including (kWidth / 2 - 10, kHeight -
    // 10).
    EXPECT_EQ(after.At(kWidth / 2 - 10, kHeight - 10), (Rgb{40, 150, 90}));
    EXPECT_EQ(after.At(kWidth - 10, 10), (Rgb{0, 0, 64}));

    // A zero size is the client size again.
    p = WindowedParameters();
    ASSERT_EQ(device_->Reset(&p), D3D_OK);
    // Reset writes the size it picked back into p, which is how the test reads it.
    EXPECT_EQ(p.BackBufferWidth, static_cast<UINT>(kWidth));
    EXPECT_EQ(p.BackBufferHeight, static_cast<UINT>(kHeight));
    vb->Release();
    texture->Release();
}

// A window whose client area changes keeps its device's back buffer until the program resets it:
// each present stretches it over the client area as it is, from the first one on. (A new frame
// changes the client area within a surface of the same size, which a headless one cannot change.)
TEST_F(ResetTest, ClientAreaChangedWithoutResetShowsTheBackBufferStretchedOverIt) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    // Red left, green right, in the back buffer's own size.
    auto draw = [&](Picture* p) {
        // Rectangles in back-buffer pixels, kWidth by kHeight, whatever the window's client area
        // is at the moment.
        const D3DRECT left{0, 0, kWidth / 2, kHeight}, right{kWidth / 2, 0, kWidth, kHeight};
        device_->Clear(1, &left, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0);
        device_->Clear(1, &right, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 255, 0), 1.0f, 0);
        return PresentAndCapture(device_, p);
    };
    Picture first;
    ASSERT_TRUE(draw(&first));
    // Kept so the last style in the loop puts the shared window back as it was.
    const DWORD original = static_cast<DWORD>(GetWindowLongA(Window(), GWL_STYLE));
    // Larger (no frame), smaller and lower (a caption), and as it was.
    for (DWORD style : {WS_POPUP | WS_VISIBLE, original | WS_CAPTION, original})
        for (int frame = 1; frame <= 2; ++frame) {
            SCOPED_TRACE(testing::Message() << "style " << std::hex << style << ", frame " << frame);
            SetWindowLongA(Window(), GWL_STYLE, static_cast<LONG>(style));
            // SWP_FRAMECHANGED applies the new style without moving or sizing the window, so only
            // the frame changes the client area.
            SetWindowPos(Window(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
            RECT client{};
            GetClientRect(Window(), &client);
            Picture p;
            ASSERT_TRUE(draw(&p));
            // The capture has the client area's size, not the back buffer's, which shows the
            // buffer was stretched to fit.
            ASSERT_EQ(p.width, client.right);
            ASSERT_EQ(p.height, client.bottom);
            if (frame == 1 && style != original) p.Save("stretched_first_frame");
            const int w = p.width, h = p.height;
            // Samples stay a few pixels away from the red/green seam at w / 2 and from the edges.
            // Near allows 8 per channel, because stretching can blend neighbouring pixels.
            EXPECT_TRUE(Near(p.At(1, 1), {255, 0, 0}, 8));
            EXPECT_TRUE(Near(p.At(w / 2 - 3, h - 2), {255, 0, 0}, 8));
            EXPECT_TRUE(Near(p.At(w / 2 + 3, 1), {0, 255, 0}, 8));
            EXPECT_TRUE(Near(p.At(w - 2, h - 2), {0, 255, 0}, 8));
        }
}

// A second window for full-screen devices, so the shared one keeps its size.
class FullScreenTest : public DeviceTest {
protected:
    // One simulated 1024x768 display at the origin gives a known starting mode to compare against
    // after the device lets go of it.
    void SetUp() override {
        DeviceTest::SetUp();
        platform::testing::SimulateDisplays({{{0, 0, 1024, 768}}});
        window_ = CreateWindowExA(0, kTestWindowClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    // The fixture's TearDown runs first. After it, device_ is cleared, the second window destroyed
    // and the simulated displays set to an empty list.
    void TearDown() override {
        DeviceTest::TearDown();
        device_ = nullptr;
        DestroyWindow(window_);
        platform::testing::SimulateDisplays({});
    }
    // Full screen on the second window at `width` x `height`.
    D3DPRESENT_PARAMETERS FullScreenParameters(UINT width, UINT height) const {
        D3DPRESENT_PARAMETERS p = WindowedParameters();
        p.BackBufferWidth = width;
        p.BackBufferHeight = height;
        // Full screen needs a size that is a display mode. DISCARD is the swap effect used, and
        // hDeviceWindow names the second window.
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.hDeviceWindow = window_;
        p.Windowed = FALSE;
        return p;
    }
    // Created in SetUp at 100x100. A full-screen device resizes it to fill the mode.
    HWND window_ = nullptr;
};

TEST_F(FullScreenTest, TakesTheDisplayAtTheModeAndGivesItBack) {
    D3DPRESENT_PARAMETERS p = FullScreenParameters(800, 600);
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device_), D3D_OK);
    D3DDISPLAYMODE mode{};
    // The adapter switches to the requested 800x600, and the window is sized to cover it.
    d3d_->GetAdapterDisplayMode(0, &mode);
    EXPECT_EQ(mode.Width, 800u);
    EXPECT_EQ(mode.Height, 600u);
    RECT r{};
    GetWindowRect(window_, &r);
    EXPECT_EQ(r.right - r.left, 800);
    EXPECT_EQ(r.bottom - r.top, 600);

    // To a window and back to full screen at another mode.
    D3DPRESENT_PARAMETERS windowed = WindowedParameters();
    windowed.hDeviceWindow = window_;
    // Going windowed returns the display to 1024x768 before the next full-screen Reset takes
    // 640x480.
    ASSERT_EQ(device_->Reset(&windowed), D3D_OK);
    d3d_->GetAdapterDisplayMode(0, &mode);
    EXPECT_EQ(mode.Width, 1024u);
    p = FullScreenParameters(640, 480);
    ASSERT_EQ(device_->Reset(&p), D3D_OK);
    d3d_->GetAdapterDisplayMode(0, &mode);
    EXPECT_EQ(mode.Width, 640u);

    // Releasing the last reference to the device restores the display's original mode.
    device_->Release();
    device_ = nullptr;
    d3d_->GetAdapterDisplayMode(0, &mode);
    EXPECT_EQ(mode.Width, 1024u);
    EXPECT_EQ(mode.Height, 768u);

    p = FullScreenParameters(900, 700);  // no such mode
    // 900x700 is not among the display's modes, so CreateDevice fails and leaves device_ null.
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device_),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device_, nullptr);
}

TEST_F(FullScreenTest, LostWhileMinimizedThenNotResetThenReset) {
    D3DPRESENT_PARAMETERS p = FullScreenParameters(1024, 768);
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device_), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    IDirect3DVertexBuffer9* vb = nullptr;
    // A managed buffer made before the loss, used afterwards to check that it survived without
    // being created again.
    ASSERT_EQ(device_->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);

    // Minimizing a full-screen window loses the device. The query and Present report it, and Reset
    // is refused while it stays lost.
    ShowWindow(window_, SW_MINIMIZE);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Reset(&p), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);  // quietly nothing

    // Once restored, the device may be reset, but Present still reports lost until a Reset
    // succeeds.
    ShowWindow(window_, SW_RESTORE);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // p is reused unchanged, asking for the same 1024x768 mode the device had.
    ASSERT_EQ(device_->Reset(&p), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    void* data = nullptr;
    EXPECT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);  // the managed buffer lived through it
    vb->Unlock();
    vb->Release();
}

TEST_F(FullScreenTest, LostWithItsDisplayUntilTheDisplayIsBack) {
    // Two displays side by side. Adapter 1 is the one starting at x = 1024.
    platform::testing::SimulateDisplays({{{0, 0, 1024, 768}}, {{1024, 0, 2048, 768}}});
    D3DPRESENT_PARAMETERS p = FullScreenParameters(800, 600);
    ASSERT_EQ(d3d_->CreateDevice(1, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device_), D3D_OK);
    RECT r{};
    GetWindowRect(window_, &r);
    // The full-screen window moves onto adapter 1's area.
    EXPECT_EQ(r.left, 1024);
    // Removing the second display loses the device on it, and repeated queries keep answering
    // DEVICELOST rather than moving on to NOTRESET.
    platform::testing::SimulateDisplays({{{0, 0, 1024, 768}}});
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // With the display back, the device needs a Reset, and the Reset puts adapter 1 back at
    // 800x600.
    platform::testing::SimulateDisplays({{{0, 0, 1024, 768}}, {{1024, 0, 2048, 768}}});
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ASSERT_EQ(device_->Reset(&p), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    D3DDISPLAYMODE mode{};
    d3d_->GetAdapterDisplayMode(1, &mode);
    EXPECT_EQ(mode.Width, 800u);
}

TEST_F(ResetTest, WindowedDeviceIsNotLostWhenMinimized) {
    HWND window =
        CreateWindowExA(0, kTestWindowClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    D3DPRESENT_PARAMETERS p = WindowedParameters();
    p.hDeviceWindow = window;
    // Passing p makes the device use this 64x64 window. The zero width comes back filled in as the
    // client width, 64.
    device_ = CreateWindowedDevice(&p);
    ASSERT_NE(device_, nullptr);
    EXPECT_EQ(p.BackBufferWidth, 64u);
    // Unlike a full-screen device, a windowed device stays usable when minimized, and Present
    // succeeds.
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The device is released before its window is destroyed, and device_ is cleared so it no
    // longer names the released device.
    device_->Release();
    device_ = nullptr;
    DestroyWindow(window);
}

}  // namespace
}  // namespace d3d9_test
