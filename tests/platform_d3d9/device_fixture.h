#pragma once
// One framed window for the whole test program (the first window is the one frames are captured
// from), devices on it, and the pictures they present.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d3d9/shader_program.h"
#include "platform/d3d9.h"
#include "platform/windows.h"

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

class DeviceTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 240;

    void SetUp() override;
    void TearDown() override;

    static HWND Window();
    // A windowed device at the client size of the shared window.
    IDirect3DDevice9* CreateWindowedDevice(D3DPRESENT_PARAMETERS* parameters = nullptr);
    static D3DPRESENT_PARAMETERS WindowedParameters();
    // Presents and returns what the window's client area showed (and, in `whole`, the window).
    Picture PresentAndCapture(IDirect3DDevice9* device, Picture* whole = nullptr);
    static std::unique_ptr<platform::d3d9::ShaderProgram> Program(const char* vertex, const char* fragment);

    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
};

}  // namespace d3d9_test
