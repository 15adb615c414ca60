// The fault hooks the host's tests rely on.
#include "device_fixture.h"
#include "platform/testing.h"

namespace d3d9_test {
namespace {

using FaultTest = DeviceTest;
namespace testing = platform::testing;

// Checks the fault hooks in platform::testing one at a time: each test turns a fault on, expects
// the Direct3D 9 call it targets to return the scripted error, then clears the fault and expects
// the call to succeed again. The hooks are set through free functions rather than on a device, so
// a test clears them with ResetD3D9Faults or by switching the fault off. Scripted and counted
// faults run out by themselves. The DeviceTest fixture supplies d3d_, device_, the shared window
// and the kWidth by kHeight size.
TEST_F(FaultTest, NoDirect3D) {
    testing::FailDirect3DCreate(true);
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
    testing::ResetD3D9Faults();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    EXPECT_NE(d3d, nullptr);
    d3d->Release();
    // A version other than D3D_SDK_VERSION is refused even with no fault set.
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION + 1), nullptr);
}

TEST_F(FaultTest, CreateDeviceFailsForAllOrAboveASize) {
    testing::FailCreateDevice(true);
    D3DPRESENT_PARAMETERS p = WindowedParameters();
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, Window(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device_),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device_, nullptr);
    testing::ResetD3D9Faults();

    // The fault trips only when the requested back buffer exceeds the limit. With a width limit of
    // kWidth - 1, the client-sized buffer is one pixel too wide, so the call fails with
    // D3DERR_OUTOFVIDEOMEMORY rather than NOTAVAILABLE.
    testing::FailCreateDeviceAbove(kWidth - 1, kHeight);
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, Window(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device_),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device_, nullptr);
    testing::FailCreateDeviceAbove(kWidth, kHeight);
    // CreateDevice writes the client size it chose back into p, so p is rebuilt before the retry.
    p = WindowedParameters();
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, Window(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device_),
              D3D_OK);
}

TEST_F(FaultTest, ScriptedCooperativeLevelThenTheDeviceAgain) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    // The script is used up one result per call, in order. Once it is empty, TestCooperativeLevel
    // reports the device's real state again, here D3D_OK.
    testing::ScriptCooperativeLevel({D3DERR_DEVICELOST, D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET});
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
}

TEST_F(FaultTest, FailedResetLeavesTheDeviceWaitingForAnother) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    // A failed Reset leaves the device needing another Reset even though it was never lost. Until
    // a Reset succeeds, TestCooperativeLevel asks for one and Present reports lost.
    testing::FailReset(true);
    D3DPRESENT_PARAMETERS p = WindowedParameters();
    EXPECT_EQ(device_->Reset(&p), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Reset(&p), D3DERR_INVALIDCALL);  // again, harmlessly
    testing::FailReset(false);
    EXPECT_EQ(device_->Reset(&p), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
}

TEST_F(FaultTest, LowShaderVersions) {
    testing::SetShaderVersions(D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 3));
    D3DCAPS9 caps{};
    ASSERT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_GE(caps.VertexShaderVersion, D3DVS_VERSION(1, 1));
    EXPECT_LT(caps.PixelShaderVersion, D3DPS_VERSION(1, 4));
    testing::SetShaderVersions(D3DVS_VERSION(1, 0), D3DPS_VERSION(1, 1));
    ASSERT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_LT(caps.VertexShaderVersion, D3DVS_VERSION(1, 1));
}

TEST_F(FaultTest, BeginSceneFailsForTheNthCallOnly) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    // The argument counts BeginScene calls from one. Only the second call fails and the third
    // passes again, so the fault does not stick.
    testing::FailBeginScene(2);
    EXPECT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);  // no scene was begun
    EXPECT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
}

}  // namespace
}  // namespace d3d9_test
