#pragma once
// A device on the test window for the loaders to make their buffers with; nothing here is
// looked at on the screen.
#include <gtest/gtest.h>

#include "device_window.h"

class MeshDeviceTest : public DeviceWindowTest {
protected:
    MeshDeviceTest() : DeviceWindowTest(64, 64) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DeviceWindowTest::SetUp());
        D3DPRESENT_PARAMETERS p = WindowedParameters();
        device_ = CreateDevice(&p);
        ASSERT_NE(device_, nullptr);
    }
};
