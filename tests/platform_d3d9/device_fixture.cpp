/*
 * Gives device tests a windowed device with a depth buffer and back-buffer-preserving presents,
 * and a way to capture what one present put on screen. PresentAndCapture reads the window's client
 * rectangle, arms a one-frame capture hook, presents, disarms the hook, and then copies each
 * client-area row out of the whole-window frame. Picture and Near compare the captured pixels
 * against expected colours. TearDown clears injected D3D9 faults before the window fixture tears
 * down.
 */
#include "device_fixture.h"

#include <cstdlib>

#include "platform/testing.h"
#include "test_picture.h"
#include "user/window_surface.h"

namespace d3d9_test {

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Pixels are 4 bytes each in rows of `width` pixels, top row first, and alpha is ignored. With
// width 320, (2, 1) starts at (320 + 2) x 4 = byte 1288. The caller keeps x and y inside the
// picture.
Rgb Picture::At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

void Picture::Save(const std::string& name) const { SaveTestPicture(name, width, height, rgba); }

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance) {
    // Each channel is checked on its own. (80, 64, 66) against (80, 64, 64) passes with tolerance
    // 2 and fails with tolerance 1.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

void DeviceTest::TearDown() {
    // Injected faults are cleared before the window fixture's teardown, so none reaches its
    // cleanup or a later test.
    platform::testing::ResetD3D9Faults();
    DeviceWindowTest::TearDown();
}

D3DPRESENT_PARAMETERS DeviceTest::WindowedParameters() const {
    D3DPRESENT_PARAMETERS p = DeviceWindowTest::WindowedParameters();
    // Only the swap effect and the depth buffer change from the window fixture's parameters. D16
    // is a depth format the adapter reports for every display format.
    p.SwapEffect = D3DSWAPEFFECT_COPY;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    return p;
}

IDirect3DDevice9* DeviceTest::CreateWindowedDevice(D3DPRESENT_PARAMETERS* parameters) {
    D3DPRESENT_PARAMETERS p = WindowedParameters();
    // The default parameters are built even when the caller passes its own; the caller's pointer
    // is then used as given.
    return CreateDevice(parameters ? parameters : &p);
}

::testing::AssertionResult DeviceTest::PresentAndCapture(IDirect3DDevice9* device, Picture* client, Picture* whole) {
    Picture picture;
    platform::user::WindowSurface ws{};
    if (!platform::user::GetWindowSurface(Window(), &ws)) return ::testing::AssertionFailure() << "no window surface";
    // Counted from here: the window system's own presents (its paints) before do not count.
    platform::testing::CaptureFrame(1, [&](int w, int h, const std::vector<unsigned char>& rgba) {
        picture.width = w, picture.height = h, picture.rgba = rgba;
    });
    const HRESULT presented = device->Present(nullptr, nullptr, nullptr, nullptr);
    // The hook is disarmed before any return, so a failed present cannot leave a callback that
    // refers to the local `picture`.
    platform::testing::CaptureFrame(0, nullptr);
    if (presented != D3D_OK) return ::testing::AssertionFailure() << "the present failed: " << presented;
    const RECT& c = ws.client;
    // A frame smaller than the client rectangle's bottom-right means the hook saw no present (the
    // picture is still 0 x 0) or too little to crop from.
    if (picture.width < c.right || picture.height < c.bottom)
        return ::testing::AssertionFailure() << "the present was not captured: " << picture.width << " x "
                                             << picture.height << " for a client area to " << c.right << ", "
                                             << c.bottom;
    if (whole) *whole = picture;
    *client = {};
    // The size comes from the client rectangle in window coordinates: a client rectangle of {8,
    // 31, 328, 271} gives 320 x 240.
    client->width = c.right - c.left, client->height = c.bottom - c.top;
    for (LONG y = c.top; y < c.bottom; ++y) {
        // Each client row starts (y x frame width + left) x 4 bytes into the frame. With a
        // 336-wide frame, y 31 and left 8, that is (31 x 336 + 8) x 4 = 41696.
        auto row = picture.rgba.begin() + (static_cast<long>(y) * picture.width + c.left) * 4;
        client->rgba.insert(client->rgba.end(), row, row + client->width * 4);
    }
    return ::testing::AssertionSuccess();
}

std::unique_ptr<platform::d3d9::ShaderProgram> DeviceTest::Program(const char* vertex, const char* fragment) {
    std::string error;
    // On a compile error the program is null and `error` holds the compiler's text. That text goes
    // into a non-fatal failure, and callers still stop with ASSERT_TRUE.
    auto program = platform::d3d9::ShaderProgram::Create(vertex, fragment, &error);
    EXPECT_TRUE(program) << error;
    return program;
}

}  // namespace d3d9_test
