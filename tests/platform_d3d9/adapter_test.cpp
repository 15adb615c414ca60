// What the host asks of the adapters before any device exists.
#include <cstring>

#include "backend/backend.h"
#include "device_fixture.h"
#include "platform/testing.h"

namespace d3d9_test {
namespace {

using AdapterTest = DeviceTest;

// Adapter 0 must list each mode the backend reports for its first display, in the same order,
// under each of the three formats. With five backend modes, each format's count is 5, indices 0 to
// 4 succeed and index 5 is refused.
TEST_F(AdapterTest, EveryDisplayModeInAllThreeFormats) {
    ASSERT_GE(d3d_->GetAdapterCount(), 1u);
    // Adapter 0 is expected to correspond to the backend's first display, so its mode list is the
    // reference for each format.
    const auto& modes = platform::backend::Displays()[0].modes;
    ASSERT_FALSE(modes.empty());
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}) {
        ASSERT_EQ(d3d_->GetAdapterModeCount(0, format), modes.size());
        for (UINT j = 0; j < modes.size(); ++j) {
            D3DDISPLAYMODE m{};
            // Each returned mode carries the format that was asked for, not one stored with the
            // mode, so the same width, height and refresh appear under all three formats.
            ASSERT_EQ(d3d_->EnumAdapterModes(0, format, j, &m), D3D_OK);
            EXPECT_EQ(m.Width, static_cast<UINT>(modes[j].width));
            EXPECT_EQ(m.Height, static_cast<UINT>(modes[j].height));
            EXPECT_EQ(m.RefreshRate, static_cast<UINT>(modes[j].refreshRate));
            EXPECT_EQ(m.Format, format);
        }
        D3DDISPLAYMODE m{};
        // The index one past the last mode is refused with INVALIDCALL rather than returning a
        // mode.
        EXPECT_EQ(d3d_->EnumAdapterModes(0, format, static_cast<UINT>(modes.size()), &m), D3DERR_INVALIDCALL);
    }
    // A format outside the three, and an adapter index equal to the count (one past the last
    // adapter), both give a count of zero rather than an error.
    EXPECT_EQ(d3d_->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u);
    EXPECT_EQ(d3d_->GetAdapterModeCount(d3d_->GetAdapterCount(), D3DFMT_X8R8G8B8), 0u);

    D3DDISPLAYMODE desktop{};
    // The desktop mode's size comes from the display rectangle, not from the mode list: a
    // rectangle from (0, 0) to (1024, 768) gives 1024 x 768, always in X8R8G8B8.
    ASSERT_EQ(d3d_->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    const RECT& r = platform::backend::Displays()[0].rect;
    EXPECT_EQ(desktop.Width, static_cast<UINT>(r.right - r.left));
    EXPECT_EQ(desktop.Height, static_cast<UINT>(r.bottom - r.top));
    EXPECT_EQ(desktop.Format, D3DFMT_X8R8G8B8);
}

TEST_F(AdapterTest, OneAdapterPerDisplayWithStableIdentityAndItsMonitor) {
    // The second rectangle runs from x 1024 to 2304 and y 0 to 1024, so its adapter's mode must be
    // 2304 - 1024 = 1280 by 1024. The third entry's false flag marks a display that gets no
    // adapter.
    platform::testing::SimulateDisplays({{{0, 0, 1024, 768}}, {{1024, 0, 2304, 1024}}, {{0, 0, 800, 600}, false}});
    ASSERT_EQ(d3d_->GetAdapterCount(), 2u);  // the detached device is no adapter
    D3DADAPTER_IDENTIFIER9 first{}, second{}, again{};
    ASSERT_EQ(d3d_->GetAdapterIdentifier(0, 0, &first), D3D_OK);
    ASSERT_EQ(d3d_->GetAdapterIdentifier(1, 0, &second), D3D_OK);
    // The two adapters must not share a DeviceIdentifier, and the first must carry a non-empty
    // description and the backend's device name for its display.
    EXPECT_FALSE(first.DeviceIdentifier == second.DeviceIdentifier);
    EXPECT_GT(std::strlen(first.Description), 0u);
    EXPECT_STREQ(first.DeviceName, platform::backend::Displays()[0].deviceName.c_str());
    // A separately created Direct3D object must report the same DeviceIdentifier for adapter 1, so
    // the identity depends on the display and not on the object that asks.
    IDirect3D9* other = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_EQ(other->GetAdapterIdentifier(1, 0, &again), D3D_OK);
    other->Release();
    EXPECT_TRUE(again.DeviceIdentifier == second.DeviceIdentifier);

    // (10, 10) lies inside the first rectangle and (1100, 10) inside the second.
    // MONITOR_DEFAULTTONULL gives null for a point outside every monitor, so a wrong rectangle
    // cannot quietly match the nearest one.
    EXPECT_EQ(d3d_->GetAdapterMonitor(0), MonitorFromPoint({10, 10}, MONITOR_DEFAULTTONULL));
    EXPECT_EQ(d3d_->GetAdapterMonitor(1), MonitorFromPoint({1100, 10}, MONITOR_DEFAULTTONULL));
    EXPECT_NE(d3d_->GetAdapterMonitor(0), d3d_->GetAdapterMonitor(1));
    // Index 2 would be the third display, which has no adapter, so no monitor is returned.
    EXPECT_EQ(d3d_->GetAdapterMonitor(2), nullptr);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(d3d_->GetAdapterDisplayMode(1, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1280u);
    EXPECT_EQ(mode.Height, 1024u);
    // Called with an empty list at the end, so the three simulated displays do not carry into
    // later tests.
    platform::testing::SimulateDisplays({});
}

TEST_F(AdapterTest, DeviceTypeChecks) {
    // One CheckDeviceType call and its required answer. Fullscreen rows need the back buffer to
    // equal the display format. Windowed rows over an X8R8G8B8 display accept several colour back
    // buffers but not a depth format. The software and reference types are not available.
    struct Case {
        D3DDEVTYPE type;
        D3DFORMAT adapter, backBuffer;
        BOOL windowed;
        HRESULT expected;
    } cases[] = {
        {D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE, D3D_OK},
        {D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE, D3D_OK},
        {D3DDEVTYPE_HAL, D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5, FALSE, D3D_OK},
        {D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, FALSE, D3DERR_NOTAVAILABLE},
        {D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, FALSE, D3DERR_NOTAVAILABLE},
        {D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, TRUE, D3D_OK},
        {D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, TRUE, D3D_OK},
        {D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, TRUE, D3D_OK},
        {D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_D16, TRUE, D3DERR_NOTAVAILABLE},
        {D3DDEVTYPE_SW, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE, D3DERR_NOTAVAILABLE},
        {D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE, D3DERR_NOTAVAILABLE},
    };
    // The streamed text names the failing row, since all rows share one expectation.
    for (const Case& c : cases)
        EXPECT_EQ(d3d_->CheckDeviceType(0, c.type, c.adapter, c.backBuffer, c.windowed), c.expected)
            << "type " << c.type << " formats " << c.adapter << "/" << c.backBuffer << " windowed " << c.windowed;
    // An out-of-range adapter is an invalid call here, unlike GetAdapterModeCount, which answers
    // zero.
    EXPECT_EQ(d3d_->CheckDeviceType(d3d_->GetAdapterCount(), D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE),
              D3DERR_INVALIDCALL);

    // The software type answers once a software device is registered.
    D3DCAPS9 caps{};
    // Before registration the software type has no caps at all.
    EXPECT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_SW, &caps), D3DERR_NOTAVAILABLE);
    // Static, so the address handed to RegisterSoftwareDevice stays valid for the whole run.
    static int initialize;
    EXPECT_EQ(d3d_->RegisterSoftwareDevice(&initialize), D3D_OK);
    EXPECT_EQ(d3d_->CheckDeviceType(0, D3DDEVTYPE_SW, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE), D3D_OK);
    ASSERT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_SW, &caps), D3D_OK);
    // The registered software device does not claim hardware transform and lighting.
    EXPECT_FALSE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
}

// Four depth formats are supported and two are not, and a colour format is rejected as a depth
// format. This holds under each display format, and CheckDepthStencilMatch must give the same
// verdict as CheckDeviceFormat.
TEST_F(AdapterTest, DepthFormatsAndTheirMatch) {
    struct Case {
        D3DFORMAT depth;
        bool supported;
    } cases[] = {{D3DFMT_D16, true},    {D3DFMT_D24X8, true},    {D3DFMT_D24S8, true},     {D3DFMT_D32, true},
                 {D3DFMT_D15S1, false}, {D3DFMT_D24X4S4, false}, {D3DFMT_X8R8G8B8, false}};
    for (D3DFORMAT adapter : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5})
        for (const Case& c : cases) {
            const HRESULT expected = c.supported ? D3D_OK : D3DERR_NOTAVAILABLE;
            EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, adapter, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, c.depth),
                      expected)
                << adapter << " " << c.depth;
            // The render-target format passed equals the display format, the fullscreen case.
            EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, adapter, adapter, c.depth), expected)
                << adapter << " " << c.depth;
        }
    // The windowed check passes a 32-bit back-buffer format in the adapter place.
    EXPECT_EQ(d3d_->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_D16), D3D_OK);
    // Texture support is checked separately: a plain 32-bit texture is available, a DXT1
    // compressed one is not.
    EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8), D3D_OK);
    EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1),
              D3DERR_NOTAVAILABLE);
}

TEST_F(AdapterTest, HalCapsOfAHardwareTransformAndLightingPureDevice) {
    // The device is made first because the caps' limits are read from the GL context it creates.
    device_ = CreateWindowedDevice();  // with the context made, the caps carry GL's limits
    D3DCAPS9 caps{};
    ASSERT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_PUREDEVICE);
    // The host compares the versions as unsigned numbers.
    EXPECT_GE(caps.VertexShaderVersion, D3DVS_VERSION(1, 1));
    // Minimums checked: vertex shader 1.1, pixel shader 1.4, point size 64 and 4 streams.
    EXPECT_GE(caps.PixelShaderVersion, D3DPS_VERSION(1, 4));
    EXPECT_GE(caps.MaxPointSize, 64.0f);
    EXPECT_GE(caps.MaxStreams, 4u);
    D3DCAPS9 fromDevice{};
    ASSERT_EQ(device_->GetDeviceCaps(&fromDevice), D3D_OK);
    // The device's caps must equal the Direct3D object's HAL caps for adapter 0 byte for byte, so
    // the two ways of asking cannot drift apart.
    EXPECT_EQ(std::memcmp(&caps, &fromDevice, sizeof(caps)), 0);
}

}  // namespace
}  // namespace d3d9_test
