#include "device_fixture.h"

#include <cstdlib>

#include "backend/surface_impl.h"
#include "platform/testing.h"
#include "user/window_surface.h"

namespace d3d9_test {

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb Picture::At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

void Picture::Save(const std::string& name) const {
    const char* dir = std::getenv("OCELIVA_TEST_TMP");
    std::string base = dir ? dir : ".";
    std::system(("mkdir -p '" + base + "'").c_str());
    platform::backend::WritePng(base + "/" + name + ".png", width, height, rgba);
}

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

HWND DeviceTest::Window() {
    static HWND window = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "D3d9Test";
        RegisterClassA(&wc);
        RECT r{0, 0, kWidth, kHeight};
        AdjustWindowRect(&r, WS_POPUP | WS_DLGFRAME, FALSE);
        return CreateWindowExA(0, "D3d9Test", "", WS_POPUP | WS_DLGFRAME | WS_VISIBLE, 100, 50, r.right - r.left,
                               r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    }();
    return window;
}

void DeviceTest::SetUp() {
    ASSERT_NE(Window(), nullptr);
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
}

void DeviceTest::TearDown() {
    platform::testing::ResetD3D9Faults();
    if (device_) device_->Release();
    if (d3d_) d3d_->Release();
}

D3DPRESENT_PARAMETERS DeviceTest::WindowedParameters() {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_COPY;
    p.hDeviceWindow = Window();
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

IDirect3DDevice9* DeviceTest::CreateWindowedDevice(D3DPRESENT_PARAMETERS* parameters) {
    D3DPRESENT_PARAMETERS p = WindowedParameters();
    if (!parameters) parameters = &p;
    IDirect3DDevice9* device = nullptr;
    HRESULT hr = d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, Window(), D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                    parameters, &device);
    EXPECT_EQ(hr, D3D_OK);
    return device;
}

Picture DeviceTest::PresentAndCapture(IDirect3DDevice9* device, Picture* whole) {
    Picture picture;
    // The window system presents the window too (its paints), so the next frame is counted
    // from the surface itself.
    platform::user::WindowSurface ws{};
    EXPECT_TRUE(platform::user::GetWindowSurface(Window(), &ws));
    platform::testing::CaptureFrame(ws.surface->presents + 1, [&](int w, int h, const std::vector<unsigned char>& rgba) {
        picture.width = w, picture.height = h, picture.rgba = rgba;
    });
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    platform::testing::CaptureFrame(0, nullptr);
    EXPECT_GT(picture.width, 0) << "the present was not captured";
    if (whole) *whole = picture;
    const RECT& c = ws.client;
    Picture client;
    if (picture.width < c.right || picture.height < c.bottom) return client;
    client.width = c.right - c.left, client.height = c.bottom - c.top;
    for (LONG y = c.top; y < c.bottom; ++y) {
        auto row = picture.rgba.begin() + (static_cast<long>(y) * picture.width + c.left) * 4;
        client.rgba.insert(client.rgba.end(), row, row + client.width * 4);
    }
    return client;
}

std::unique_ptr<platform::d3d9::ShaderProgram> DeviceTest::Program(const char* vertex, const char* fragment) {
    std::string error;
    auto program = platform::d3d9::ShaderProgram::Create(vertex, fragment, &error);
    EXPECT_TRUE(program) << error;
    return program;
}

}  // namespace d3d9_test
