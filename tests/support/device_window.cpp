/*
 * Supports Direct3D 9 tests with one visible popup window, made on first use and shared by every
 * test in the process. The fixture creates the Direct3D object before each test, and afterwards
 * releases it together with any device a test stored. Windowed presentation parameters and device
 * creation on the default hardware adapter both target that window. ReadBackBuffer copies the back
 * buffer into a row-major array of RGB pixels.
 */
#include "device_window.h"

HWND TestWindow(int width, int height) {
    // The static is initialised once, so only the first call's size counts; later calls get the
    // same window whatever size they ask for.
    static HWND window = [&] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = kTestWindowClass;
        RegisterClassA(&wc);
        RECT r{0, 0, width, height};
        // Grows the rectangle so that the client area, not the outer frame, is width × height.
        AdjustWindowRect(&r, WS_POPUP | WS_DLGFRAME, FALSE);
        return CreateWindowExA(0, kTestWindowClass, "", WS_POPUP | WS_DLGFRAME | WS_VISIBLE, 100, 50, r.right - r.left,
                               r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    }();
    return window;
}

void DeviceWindowTest::SetUp() {
    ASSERT_NE(Window(), nullptr);
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
}

void DeviceWindowTest::TearDown() {
    // Releases the device before the Direct3D object that created it.
    if (device_) device_->Release();
    if (d3d_) d3d_->Release();
}

D3DPRESENT_PARAMETERS DeviceWindowTest::WindowedParameters(UINT width, UINT height) const {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = Window();
    p.Windowed = TRUE;
    // Presents without waiting for vertical retrace.
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

IDirect3DDevice9* DeviceWindowTest::CreateDevice(D3DPRESENT_PARAMETERS* parameters) {
    IDirect3DDevice9* device = nullptr;
    // A failed creation is recorded without ending the test and returns null, so the caller must
    // check the result.
    EXPECT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, Window(), D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 parameters, &device),
              D3D_OK);
    return device;
}

std::vector<uint32_t> ReadBackBuffer(IDirect3DDevice9* device, UINT width, UINT height) {
    // A back buffer that cannot be read fails here: it would pass every test expecting black.
    std::vector<uint32_t> pixels(size_t(width) * height);
    IDirect3DSurface9* back = nullptr;
    EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    if (!back) return pixels;
    D3DLOCKED_RECT locked{};
    const HRESULT hr = back->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    EXPECT_EQ(hr, D3D_OK);
    if (SUCCEEDED(hr)) {
        for (UINT y = 0; y < height; ++y) {
            // Rows are addressed by the locked pitch, which may exceed width × 4 bytes.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(locked.pBits) + locked.Pitch * y);
            // X8R8G8B8 leaves the top byte unused, so it is masked off and pixels compare as plain
            // RGB.
            for (UINT x = 0; x < width; ++x) pixels[size_t(y) * width + x] = row[x] & 0xffffff;
        }
        back->UnlockRect();
    }
    back->Release();
    return pixels;
}
