#pragma once
// A windowed device on a small lockable back buffer, set up as the saver draws its sprites
// (additive, point sprites, no depth test), and the pictures read back from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "device_window.h"
#include "platform/d3dx9.h"

namespace scene_test {

// The back buffer's width and height.
inline constexpr UINT kSize = 64;

class SceneDevice : public DeviceWindowTest {
protected:
    SceneDevice() : DeviceWindowTest(kSize, kSize) {}
    void SetUp() override;
    void TearDown() override;

    // 0x00RRGGBB, top row first, after a Present.
    std::vector<uint32_t> Present();
    // Under the test's temporary directory, for people to look at.
    void Save(const std::vector<uint32_t>& picture, const std::string& name);
    // An effect of the program's own, read from its source file.
    ID3DXEffect* LoadEffect(const std::string& file);
    // A white 8 x 8 sprite image.
    IDirect3DTexture9* WhiteTexture();

private:
    std::vector<IUnknown*> owned;
};

// Lit pixels along row y.
int LitInRow(const std::vector<uint32_t>& picture, int y);

}  // namespace scene_test
