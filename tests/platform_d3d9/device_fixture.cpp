#include "device_fixture.h"

#include <cstdlib>

#include "backend/surface_impl.h"
#include "platform/testing.h"
#include "test_picture.h"
#include "user/window_surface.h"

namespace d3d9_test {

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb Picture::At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

void Picture::Save(const std::string& name) const { SaveTestPicture(name, width, height, rgba); }

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

void DeviceTest::TearDown() {
    platform::testing::ResetD3D9Faults();
    DeviceWindowTest::TearDown();
}

D3DPRESENT_PARAMETERS DeviceTest::WindowedParameters() const {
    D3DPRESENT_PARAMETERS p = DeviceWindowTest::WindowedParameters();
    p.SwapEffect = D3DSWAPEFFECT_COPY;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    return p;
}

IDirect3DDevice9* DeviceTest::CreateWindowedDevice(D3DPRESENT_PARAMETERS* parameters) {
    D3DPRESENT_PARAMETERS p = WindowedParameters();
    return CreateDevice(parameters ? parameters : &p);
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
