/*
 * Tests the host's per-frame drawing across two full-screen units. The scene advances once, every
 * unit is rendered before any is presented, and each device's cooperative level decides the
 * outcome: the frame is skipped, the device is reset and restored within the same frame, or the
 * run enters error mode. The fixture places two 800 by 600 monitors side by side with one adapter
 * and one fake device per unit. The fakes log into the owner's call list, so presents and resets
 * interleave with owner callbacks in one ordered record. Further tests cover SelectUnit's copying
 * of texts and ReleaseAllDevices calling only the owner steps each unit's flags call for.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_direct3d.h"
#include "recording_host.h"

namespace {

// Two full-screen units with restored resources, on fake devices that log into the owner's calls.
class RenderFrame : public ::testing::Test {
protected:
    RenderFrame() {
        direct3D.log = &host.calls;
        direct3D.adapters.resize(2);
        host.direct3D = &direct3D;
        host.mode = SaverMode::FullScreen;
        host.monitorCount = 2;
        for (UINT i = 0; i < 2; ++i) {
            // For i = 1 the rect is {800, 0, 1600, 600}; its left edge is what the ordering test
            // reads back as deviceRect.left.
            host.monitors[i].screenRect = RECT{static_cast<LONG>(800 * i), 0, static_cast<LONG>(800 * i + 800), 600};
            host.adapters[i] = new AdapterSlot{};
            host.adapters[i]->monitorIndex = static_cast<INT>(i);
            OutputUnit& unit = host.units[i];
            unit.adapterIndex = i;
            unit.monitorIndex = i;
            D3DPRESENT_PARAMETERS params{};
            params.BackBufferFormat = D3DFMT_X8R8G8B8;
            IDirect3DDevice9* device = nullptr;
            // Devices are created in unit order, so Device(i) below is unit i's device.
            direct3D.CreateDevice(i, D3DDEVTYPE_HAL, nullptr, 0, &params, &device);
            unit.device = device;
            unit.presentParams = params;
            unit.objectsCreated = unit.objectsRestored = 1;
        }
        host.adapterCount = 2;
        host.unitCount = 2;
    }
    // Only the host's pointer to the fixture's fake is cleared here.
    ~RenderFrame() override { host.direct3D = nullptr; }

    FakeDevice& Device(int i) { return *direct3D.devices[i]; }

    FakeDirect3D direct3D;
    RecordingHost host;
};

// One AdvanceScene, then RenderScene for each unit, and only then a Present for each device.
TEST_F(RenderFrame, DrawsEveryUnitBeforePresentingAny) {
    EXPECT_EQ(host.RenderFrame(), S_OK);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"AdvanceScene", "RenderScene 0", "RenderScene 1",
                                                    "Present device0", "Present device1"}));
    EXPECT_EQ(host.deviceRect.left, 800);  // the last selected unit's monitor
}

// Unit 0 was already rendered when unit 1 reported lost, yet nothing is presented and no error is
// raised.
TEST_F(RenderFrame, LostDeviceOnOneUnitSkipsTheWholeFrame) {
    Device(1).cooperativeLevels = {D3DERR_DEVICELOST};
    EXPECT_EQ(host.RenderFrame(), S_OK);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"AdvanceScene", "RenderScene 0"}));
    EXPECT_EQ(Device(0).presents + Device(1).presents, 0);
    EXPECT_FALSE(host.errorMode);

    host.calls.clear();
    // The next pass presents both devices, so a lost device only postpones the frame.
    host.RenderFrame();  // tried again on the next pass
    EXPECT_EQ(Device(0).presents + Device(1).presents, 2);
}

// Unit 0 goes through OnDeviceLost, Reset and RestoreDeviceResources, and is then drawn with unit
// 1 in the same frame.
TEST_F(RenderFrame, DeviceNeedingResetIsRestoredAndDrawnInTheSameFrame) {
    Device(0).cooperativeLevels = {D3DERR_DEVICENOTRESET};
    host.RenderFrame();
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"AdvanceScene", "OnDeviceLost 0", "Reset device0", "RestoreDeviceResources 0",
                                        "RenderScene 0", "RenderScene 1", "Present device0", "Present device1"}));
    EXPECT_TRUE(host.units[0].objectsRestored);
}

// A failed reset enters error mode with errorCode S_OK, which the error box later shows as the
// unspecified problem. Unit 1 stays unrestored and unrendered, and neither device presents.
TEST_F(RenderFrame, FailedResetEntersErrorModeWithTheUnspecifiedText) {
    Device(1).cooperativeLevels = {D3DERR_DEVICENOTRESET};
    Device(1).resetResult = D3DERR_INVALIDCALL;
    host.RenderFrame();
    EXPECT_TRUE(host.errorMode);
    EXPECT_EQ(host.errorCode, S_OK);
    EXPECT_FALSE(host.units[1].objectsRestored);
    EXPECT_EQ(host.Count("RenderScene 1"), 0);
    EXPECT_EQ(Device(0).presents + Device(1).presents, 0);

    // The first error-box step releases everything once and fetches the text.
    host.calls.clear();
    // Unit 0 still has restored resources and gets OnDeviceLost first, while unit 1 only gets
    // DestroyDeviceResources. Afterwards no unit, no Direct3D and no live device remain.
    host.AnimateErrorBox();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"OnDeviceLost 0", "DestroyDeviceResources 0",
                                                    "DestroyDeviceResources 1"}));
    EXPECT_EQ(host.unitCount, 0u);
    EXPECT_EQ(host.direct3D, nullptr);
    EXPECT_EQ(direct3D.LiveDevices(), 0);
    EXPECT_STREQ(host.errorText, "There was an unspecified problem with this screen saver.");
}

// If restoring fails after a successful reset, the unit stays unrestored and is not drawn.
TEST_F(RenderFrame, FailedRestoreAfterResetEntersErrorMode) {
    Device(0).cooperativeLevels = {D3DERR_DEVICENOTRESET};
    host.results["RestoreDeviceResources"] = E_FAIL;
    host.RenderFrame();
    EXPECT_TRUE(host.errorMode);
    EXPECT_FALSE(host.units[0].objectsRestored);
    EXPECT_EQ(host.Count("RenderScene 0"), 0);
}

// A windowed reset copies the adapter's current desktop mode, here 1280 by 1024 in R5G6B5, into
// the adapter slot.
TEST_F(RenderFrame, WindowedResetRereadsTheDesktopMode) {
    host.windowed = 1;
    direct3D.adapters[0].desktop = Mode(1280, 1024, D3DFMT_R5G6B5);
    Device(0).cooperativeLevels = {D3DERR_DEVICENOTRESET};
    host.RenderFrame();
    EXPECT_EQ(host.adapters[0]->desktopMode.Width, 1280u);
    EXPECT_EQ(host.adapters[0]->desktopMode.Format, D3DFMT_R5G6B5);
}

// Cooperative-level failures other than lost or not-reset do not stop rendering or presenting.
TEST_F(RenderFrame, OtherCooperativeFailuresRenderNormally) {
    Device(0).cooperativeLevels = {D3DERR_DRIVERINTERNALERROR};
    host.RenderFrame();
    EXPECT_EQ(host.Count("RenderScene 0"), 1);
    EXPECT_EQ(Device(0).presents, 1);
}

// SelectUnit switches currentUnit and device and copies both texts. The back-buffer format name is
// appended to the frame text with no separator, and the name is also left in formatNameScratch.
TEST_F(RenderFrame, SelectingAUnitCopiesItsTextsWithTheFormatName) {
    std::strcpy(host.units[1].deviceText, "HAL (hw vp): Adapter");
    std::strcpy(host.units[1].frameText, "60.00 fps (640x480x32) (D24S8)");
    host.SelectUnit(1);
    EXPECT_EQ(host.currentUnit, 1u);
    EXPECT_EQ(host.device, host.units[1].device);
    EXPECT_STREQ(host.deviceText, "HAL (hw vp): Adapter");
    EXPECT_STREQ(host.frameText, "60.00 fps (640x480x32) (D24S8)X8R8G8B8");
    EXPECT_STREQ(host.formatNameScratch, "X8R8G8B8");
}

// Unit 0 has resources created but not restored, so it gets only DestroyDeviceResources. Unit 1 is
// restored but not created, so it gets only OnDeviceLost. No reference to the fake remains
// afterwards.
TEST_F(RenderFrame, ReleasingCallsTheOwnerOnlyForWhatIsDue) {
    host.units[0].objectsRestored = 0;
    host.units[1].objectsCreated = 0;
    host.ReleaseAllDevices();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"DestroyDeviceResources 0", "OnDeviceLost 1"}));
    EXPECT_EQ(host.device, nullptr);
    EXPECT_EQ(host.units[0].device, nullptr);
    EXPECT_EQ(direct3D.references, 0);
}

}  // namespace
