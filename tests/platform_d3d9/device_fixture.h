#pragma once
// Devices on the test window, and the pictures they present.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d3d9/shader_program.h"
#include "device_window.h"

namespace d3d9_test {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c);

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // top-down
    Rgb At(int x, int y) const;
    // Writes the picture under the test's temporary directory, for people to look at.
    void Save(const std::string& name) const;
};

// True when every channel is within `tolerance` of the expected one.
::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = 1);

class DeviceTest : public DeviceWindowTest {
protected:
    static constexpr int kWidth = 320, kHeight = 240;

    DeviceTest() : DeviceWindowTest(kWidth, kHeight) {}
    void TearDown() override;

    // At the client size, with a depth buffer, and a back buffer that keeps its picture after a
    // present (some tests draw over the last frame).
    D3DPRESENT_PARAMETERS WindowedParameters() const;
    // A windowed device, by default on those parameters.
    IDirect3DDevice9* CreateWindowedDevice(D3DPRESENT_PARAMETERS* parameters = nullptr);
    // Presents and puts what the window's client area showed in `client` (and, in `whole`, the
    // window); a failure when the present was not captured, for the test to stop at.
    ::testing::AssertionResult PresentAndCapture(IDirect3DDevice9* device, Picture* client, Picture* whole = nullptr);
    static std::unique_ptr<platform::d3d9::ShaderProgram> Program(const char* vertex, const char* fragment);
};

}  // namespace d3d9_test
