#pragma once
// The one window of a test program (as a saver has one) and Direct3D devices on it, for the test
// folders that draw; what each folder sets on its devices stays in that folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/d3d9.h"
#include "platform/windows.h"

// The class of every test window, for tests that need a second one.
inline constexpr char kTestWindowClass[] = "OcelivaTest";

// Made by the first call: a visible framed popup (the first window, the one frames are captured
// from) whose client area is `width` x `height`. Later calls return it as it is.
HWND TestWindow(int width, int height);

// Direct3D for each test, and the device it makes, both released after it.
class DeviceWindowTest : public ::testing::Test {
protected:
    // The client size of the test window.
    DeviceWindowTest(int width, int height) : windowWidth_(width), windowHeight_(height) {}

    void SetUp() override;
    void TearDown() override;

    HWND Window() const { return TestWindow(windowWidth_, windowHeight_); }
    // Windowed on the test window: one 32-bit back buffer of `width` x `height` (0: the client
    // size), discarded at each present, shown at once.
    D3DPRESENT_PARAMETERS WindowedParameters(UINT width = 0, UINT height = 0) const;
    // A device with the test window as its focus; a failure and nullptr if it cannot be made.
    IDirect3DDevice9* CreateDevice(D3DPRESENT_PARAMETERS* parameters);

    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;

private:
    int windowWidth_, windowHeight_;
};

// The back buffer of a device made with D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, `width` x `height`
// pixels of 0x00RRGGBB, top row first; black where it cannot be read.
std::vector<uint32_t> ReadBackBuffer(IDirect3DDevice9* device, UINT width, UINT height);
