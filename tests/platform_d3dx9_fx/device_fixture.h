/*
 * Gives tests a device on a 64 by 64 lockable back buffer, with depth testing and culling off, and
 * reads its pixels back for checks. SetUp must run before any helper, since they all use device_.
 * Resize resets the device, sets the two states again and keeps width_ and height_ in step, so
 * Frame and Pixel read the new size. Texture turns a list of 0xRRGGBB pixels into a texture by
 * wrapping them in an in-memory BMP file written by Bmp24.
 */
#pragma once
// A windowed device on a small, lockable back buffer, and what tests read back from it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_window.h"
#include "platform/d3dx9.h"
#include "test_picture.h"

namespace fxtest {

struct Rgb {
    int r, g, b;
};

class DeviceTest : public DeviceWindowTest {
protected:
    static constexpr UINT kSize = 64;

    DeviceTest() : DeviceWindowTest(kSize, kSize) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DeviceWindowTest::SetUp());
        params_ = WindowedParameters(kSize, kSize);
        // Lets the back buffer be locked, which reading it back needs.
        params_.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        D3DPRESENT_PARAMETERS pp = params_;
        device_ = CreateDevice(&pp);
        ASSERT_NE(device_, nullptr);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }

    // A new back buffer size (the window keeps its own).
    void Resize(UINT width, UINT height) {
        params_.BackBufferWidth = width_ = width;
        params_.BackBufferHeight = height_ = height;
        // Reset is handed a copy because it takes a writable pointer, and params_ should keep the
        // values set here.
        D3DPRESENT_PARAMETERS pp = params_;
        ASSERT_EQ(device_->Reset(&pp), S_OK);
        // Reset returns render states to their defaults, so both are set again.
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }

    void Clear() { device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0); }

    std::vector<uint32_t> Frame() { return ReadBackBuffer(device_, width_, height_); }

    Rgb Pixel(int x, int y) {
        // Reads the whole frame to get one pixel; x and y must lie inside width_ by height_.
        const uint32_t p = Frame()[size_t(y) * width_ + x];
        return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
    }

    // Lit pixels along a row and a column through (x, y): the sprite's width and height there.
    int LitRun(const std::vector<uint32_t>& frame, int x, int y, bool horizontal) {
        int n = 0;
        // Counts every non-black pixel on the line, not one contiguous run. It strides by kSize,
        // so it fits only the unresized 64 by 64 buffer.
        for (int i = 0; i < int(kSize); ++i) {
            const uint32_t p = horizontal ? frame[size_t(y) * kSize + i] : frame[size_t(i) * kSize + x];
            n += (p & 0xffffff) != 0;
        }
        return n;
    }

    void SavePng(const std::string& name) { SaveTestPicture(name, int(width_), int(height_), Frame()); }

    // A top-down 24-bit BMP file of the pixels (0xRRGGBB, top row first).
    static std::vector<uint8_t> Bmp24(int width, int height, const std::vector<uint32_t>& pixels) {
        // Rows pad to a multiple of 4 bytes: width 2 gives 6 bytes, padded to 8.
        const size_t rowBytes = (size_t(width) * 3 + 3) & ~size_t{3};
        std::vector<uint8_t> b(54 + rowBytes * height, 0);
        auto put = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
        };
        b[0] = 'B', b[1] = 'M';
        put(2, uint32_t(b.size()));
        put(10, 54);
        put(14, 40);
        put(18, uint32_t(width));
        // A negative height marks the rows as stored top row first.
        put(22, uint32_t(-height));
        b[26] = 1, b[28] = 24;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t p = pixels[size_t(y) * width + x];
                uint8_t* d = &b[54 + rowBytes * y + size_t(x) * 3];
                // BMP keeps each pixel as blue, green, red.
                d[0] = uint8_t(p), d[1] = uint8_t(p >> 8), d[2] = uint8_t(p >> 16);
            }
        return b;
    }

    IDirect3DTexture9* Texture(int width, int height, const std::vector<uint32_t>& pixels) {
        const std::vector<uint8_t> file = Bmp24(width, height, pixels);
        IDirect3DTexture9* texture = nullptr;
        // EXPECT rather than ASSERT: on failure the test goes on and gets nullptr.
        EXPECT_EQ(D3DXCreateTextureFromFileInMemory(device_, file.data(), UINT(file.size()), &texture), S_OK);
        return texture;
    }

    D3DPRESENT_PARAMETERS params_{};
    UINT width_ = kSize, height_ = kSize;
};

}  // namespace fxtest
