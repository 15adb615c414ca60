/*
 * Drives the host's device enumeration against a scripted FakeDirect3D and checks what it keeps
 * for each adapter: which device types and display modes survive, how modes are ordered and
 * capped, which depth-stencil format and behaviour flags each mode gets, which mode is current,
 * whether windowed use passes, and how adapters link to monitors. The fixture wires one
 * RecordingHost to one fake with the depth buffer on. Tests that need other settings build a fresh
 * fake and host for each case and detach the host before both go out of scope. The last test calls
 * the mode comparator directly through std::qsort.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "fake_direct3d.h"
#include "host/device_list.h"
#include "recording_host.h"

namespace {

using Entry = std::tuple<UINT, UINT, D3DFORMAT>;

// The tests use these handles only as distinct tokens for matching adapters to monitor slots, and
// nothing dereferences them.
HMONITOR MonitorHandle(uintptr_t value) { return reinterpret_cast<HMONITOR>(value); }

class DeviceList : public ::testing::Test {
protected:
    // useDepthBuffer is on for every fixture test, so each listed mode carries a depth-stencil
    // format (D16 in the first test).
    DeviceList() {
        host.direct3D = &direct3D;
        host.useDepthBuffer = 1;
    }
    // The destructor body runs before host and direct3D are destroyed, so the host's own
    // destructor finds no Direct3D pointer.
    ~DeviceList() override { host.direct3D = nullptr; }

    // Returns a reference into direct3D.adapters, and a later AddAdapter may reallocate that
    // vector, so set the adapter's other fields before adding the next one.
    FakeAdapter& AddAdapter(std::vector<D3DDISPLAYMODE> modes) {
        FakeAdapter& adapter = direct3D.adapters.emplace_back();
        adapter.modes = std::move(modes);
        return adapter;
    }

    // Flattens the first modeCount slots into tuples so a whole list can be compared with one
    // EXPECT_EQ; slots past modeCount are ignored.
    static std::vector<Entry> Entries(const DeviceTypeSlot& type) {
        std::vector<Entry> entries;
        for (UINT i = 0; i < type.modeCount; ++i)
            entries.emplace_back(type.modes[i].width, type.modes[i].height, type.modes[i].format);
        return entries;
    }

    FakeDirect3D direct3D;
    RecordingHost host;
};

// Of the eleven modes, 639 x 480, 640 x 399 and 320 x 200 fall below 640 x 400 and are dropped.
// The refresh-rate twins of 640 x 480 X8R8G8B8 and of 800 x 600 R5G6B5 collapse to one entry each,
// which leaves six.
TEST_F(DeviceList, KeepsRenderableModesSortedWithoutDuplicates) {
    AddAdapter({Mode(800, 600, D3DFMT_X8R8G8B8), Mode(640, 480, D3DFMT_X8R8G8B8), Mode(640, 480, D3DFMT_X8R8G8B8, 75),
                Mode(640, 400, D3DFMT_X8R8G8B8), Mode(639, 480, D3DFMT_X8R8G8B8), Mode(640, 399, D3DFMT_X8R8G8B8),
                Mode(320, 200, D3DFMT_R5G6B5), Mode(640, 480, D3DFMT_R5G6B5), Mode(640, 480, D3DFMT_X1R5G5B5),
                Mode(800, 600, D3DFMT_R5G6B5, 72), Mode(800, 600, D3DFMT_R5G6B5, 85)});
    ASSERT_EQ(host.BuildDeviceList(), S_OK);
    ASSERT_EQ(host.adapterCount, 1u);
    const AdapterSlot& adapter = *host.adapters[0];
    EXPECT_TRUE(adapter.hasHal);
    EXPECT_TRUE(adapter.hasHalModes);
    EXPECT_FALSE(adapter.hasSoftware);
    ASSERT_EQ(adapter.deviceTypeCount, 1u);
    const DeviceTypeSlot& hal = adapter.deviceTypes[0];
    EXPECT_EQ(hal.deviceType, D3DDEVTYPE_HAL);
    // Within one size the formats run X1R5G5B5, R5G6B5, X8R8G8B8, the order CompareDisplayModes
    // gives in the last test.
    const std::vector<Entry> expected{{640, 400, D3DFMT_X8R8G8B8}, {640, 480, D3DFMT_X1R5G5B5},
                                      {640, 480, D3DFMT_R5G6B5},   {640, 480, D3DFMT_X8R8G8B8},
                                      {800, 600, D3DFMT_R5G6B5},   {800, 600, D3DFMT_X8R8G8B8}};
    EXPECT_EQ(Entries(hal), expected);
    for (UINT i = 0; i < hal.modeCount; ++i) {
        // The fake's default devCaps report both hardware transform and lighting and pure device,
        // so the first behaviour the search offers is kept.
        EXPECT_EQ(hal.modes[i].behaviorFlags, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);
        EXPECT_EQ(hal.modes[i].depthStencilFormat, D3DFMT_D16);
    }
    EXPECT_EQ(hal.currentMode, 1u);  // the first 16-bit 640 x 480 entry
    // The fake's default desktop, 1024 x 768 X8R8G8B8, passes CheckDeviceType, so windowed use is
    // allowed.
    EXPECT_TRUE(hal.windowedCapable);
    // The fake adapter reports a null monitor, so no slot is linked.
    EXPECT_EQ(adapter.monitorIndex, -1);
    EXPECT_EQ(adapter.leaveBlack, 0);
}

// Every mode is under 640 x 400 in at least one dimension. The HAL type still passes, but with no
// mode left it is not added as a device type.
TEST_F(DeviceList, ModesBelowTheMinimumLeaveNoDeviceType) {
    AddAdapter({Mode(320, 240, D3DFMT_X8R8G8B8), Mode(640, 399, D3DFMT_R5G6B5), Mode(512, 384, D3DFMT_X1R5G5B5)});
    ASSERT_EQ(host.BuildDeviceList(), S_OK);
    const AdapterSlot& adapter = *host.adapters[0];
    EXPECT_TRUE(adapter.hasHal);
    EXPECT_FALSE(adapter.hasHalModes);
    EXPECT_EQ(adapter.deviceTypeCount, 0u);
}

// X8R8G8B8 modes are enumerated first, so the 99-entry cap fills with X8R8G8B8 widths 640 to 1424
// (640 + 8 × 98). None of the 60 R5G6B5 modes is kept, and neither are the last 21 X8R8G8B8 ones.
TEST_F(DeviceList, KeepsTheFirstNinetyNineModesInEnumerationOrder) {
    std::vector<D3DDISPLAYMODE> modes;
    for (UINT i = 0; i < 60; ++i) modes.push_back(Mode(2000 - 8 * i, 1000, D3DFMT_R5G6B5));  // enumerated last
    for (UINT i = 0; i < 120; ++i) modes.push_back(Mode(640 + 8 * i, 480, D3DFMT_X8R8G8B8));
    AddAdapter(modes);
    ASSERT_EQ(host.BuildDeviceList(), S_OK);
    const DeviceTypeSlot& hal = host.adapters[0]->deviceTypes[0];
    ASSERT_EQ(hal.modeCount, 99u);
    for (UINT i = 0; i < hal.modeCount; ++i) {
        EXPECT_EQ(hal.modes[i].format, D3DFMT_X8R8G8B8);
        EXPECT_EQ(hal.modes[i].width, 640 + 8 * i);
    }
}

// In every case the current mode is the first 640 x 480 entry after sorting, or entry 0 when there
// is none. In case three, 320 x 240 is dropped and 640 x 480 sorts after 640 x 400.
TEST_F(DeviceList, CurrentModeRules) {
    struct Case {
        std::vector<D3DDISPLAYMODE> modes;
        UINT currentMode;
    };
    const Case cases[] = {
        {{Mode(800, 600, D3DFMT_X8R8G8B8), Mode(1024, 768, D3DFMT_X8R8G8B8)}, 0},
        {{Mode(640, 480, D3DFMT_X8R8G8B8), Mode(640, 480, D3DFMT_R5G6B5), Mode(640, 400, D3DFMT_R5G6B5)}, 1},
        {{Mode(640, 480, D3DFMT_X8R8G8B8), Mode(320, 240, D3DFMT_R5G6B5), Mode(640, 400, D3DFMT_X8R8G8B8)}, 1},
    };
    for (const Case& c : cases) {
        FakeDirect3D fake;
        fake.adapters.emplace_back().modes = c.modes;
        RecordingHost fresh;
        fresh.direct3D = &fake;
        ASSERT_EQ(fresh.BuildDeviceList(), S_OK);
        EXPECT_EQ(fresh.adapters[0]->deviceTypes[0].currentMode, c.currentMode);
        fresh.direct3D = nullptr;
    }
}

// Read off the cases: D16 is taken before D24X8, D24S8 and D32, D24X8 before D24S8 and D32, D15S1
// before D24S8, and D24S8 before D24X4S4. A format with fewer depth or stencil bits than asked is
// passed over. When none qualifies, the call returns false and the output reads D3DFMT_UNKNOWN.
TEST_F(DeviceList, DepthStencilChoiceFollowsTheCandidateOrder) {
    struct Case {
        std::set<D3DFORMAT> supported;
        UINT minDepthBits, minStencilBits;
        D3DFORMAT chosen;  // D3DFMT_UNKNOWN: nothing works
    };
    const Case cases[] = {
        {{D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D16}, 16, 0, D3DFMT_D16},
        {{D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D24X8}, 16, 0, D3DFMT_D24X8},
        {{D3DFMT_D15S1, D3DFMT_D32}, 16, 0, D3DFMT_D32},  // D15S1 holds too few depth bits
        {{D3DFMT_D15S1, D3DFMT_D24S8}, 15, 1, D3DFMT_D15S1},
        {{D3DFMT_D24X4S4, D3DFMT_D24S8}, 16, 4, D3DFMT_D24S8},
        {{D3DFMT_D16, D3DFMT_D24X8}, 32, 0, D3DFMT_UNKNOWN},
    };
    for (const Case& c : cases) {
        FakeDirect3D fake;
        // Only depth formats are scripted here; the fake's CheckDeviceFormat and
        // CheckDepthStencilMatch both consult this set.
        fake.adapters.emplace_back().depthFormats = c.supported;
        RecordingHost fresh;
        fresh.direct3D = &fake;
        fresh.minDepthBits = c.minDepthBits;
        fresh.minStencilBits = c.minStencilBits;
        D3DFORMAT chosen = D3DFMT_UNKNOWN;
        EXPECT_EQ(fresh.ChooseDepthStencilFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, &chosen),
                  c.chosen != D3DFMT_UNKNOWN);
        EXPECT_EQ(chosen, c.chosen);
        fresh.direct3D = nullptr;
    }
}

TEST_F(DeviceList, NoDepthFormatMeansNoModes) {
    // With the depth buffer on and no depth format supported, the only mode cannot be listed, yet
    // the HAL type itself still passes.
    AddAdapter({Mode(640, 480, D3DFMT_X8R8G8B8)}).depthFormats.clear();
    ASSERT_EQ(host.BuildDeviceList(), S_OK);
    EXPECT_TRUE(host.adapters[0]->hasHal);
    EXPECT_FALSE(host.adapters[0]->hasHalModes);
}

// Read off the table: with hardware transform and lighting, the search offers 0x50 (only with the
// pure-device cap), then 0x40, 0x80 and 0x20, skipping any the owner refuses. Without that cap
// only 0x20 is tried. Multithreading turns 0x20 into 0x24. Refusing the last choice leaves the
// adapter with no device type.
TEST_F(DeviceList, BehaviourSearchAsksTheOwnerInOrder) {
    struct Case {
        DWORD devCaps;
        std::vector<DWORD> refused;
        BOOL multithreaded;
        DWORD behavior;  // 0: the format does not pass
    };
    const DWORD tnl = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    const Case cases[] = {
        {tnl | D3DDEVCAPS_PUREDEVICE, {}, FALSE, 0x50},
        {tnl, {}, FALSE, 0x40},
        {tnl | D3DDEVCAPS_PUREDEVICE, {0x50}, FALSE, 0x40},
        {tnl, {0x40}, FALSE, 0x80},
        {tnl, {0x40, 0x80}, FALSE, 0x20},
        {0, {}, FALSE, 0x20},
        {0, {}, TRUE, 0x24},
        {0, {0x20}, FALSE, 0},
    };
    for (const Case& c : cases) {
        FakeDirect3D fake;
        FakeAdapter& adapter = fake.adapters.emplace_back();
        adapter.modes = {Mode(640, 480, D3DFMT_X8R8G8B8)};
        adapter.devCaps = c.devCaps;
        RecordingHost fresh;
        fresh.direct3D = &fake;
        fresh.refusedBehaviors = c.refused;
        fresh.multithreaded = c.multithreaded;
        ASSERT_EQ(fresh.BuildDeviceList(), S_OK);
        const AdapterSlot& slot = *fresh.adapters[0];
        if (c.behavior == 0) {
            EXPECT_EQ(slot.deviceTypeCount, 0u);
        } else {
            ASSERT_EQ(slot.deviceTypeCount, 1u);
            EXPECT_EQ(slot.deviceTypes[0].modes[0].behaviorFlags, c.behavior);
        }
        fresh.direct3D = nullptr;
    }
}

// The first adapter's CheckDeviceType fails for A8R8G8B8, its desktop format, so windowed use is
// refused there, while the second adapter passes. The desktop format is checked even though no
// mode in that format is listed.
TEST_F(DeviceList, DesktopFormatOutsideTheListDecidesWindowedUse) {
    FakeAdapter& adapter = AddAdapter({Mode(640, 480, D3DFMT_X8R8G8B8)});
    adapter.desktop = Mode(1024, 768, D3DFMT_A8R8G8B8);
    adapter.failingFormats = {D3DFMT_A8R8G8B8};
    FakeAdapter& second = AddAdapter({Mode(640, 480, D3DFMT_X8R8G8B8)});
    second.desktop = Mode(1024, 768, D3DFMT_A8R8G8B8);
    ASSERT_EQ(host.BuildDeviceList(), S_OK);
    EXPECT_FALSE(host.adapters[0]->deviceTypes[0].windowedCapable);
    EXPECT_EQ(host.adapters[0]->deviceTypes[0].modeCount, 1u);
    EXPECT_TRUE(host.adapters[1]->deviceTypes[0].windowedCapable);
    EXPECT_EQ(host.adapters[1]->deviceTypes[0].modeCount, 1u);  // no A8R8G8B8 modes are listed
}

// Without HAL the adapter still keeps its software type. A reference type needs allowReference
// and, once kept, counts as neither HAL nor software modes.
TEST_F(DeviceList, SoftwareAndReferenceTypes) {
    FakeAdapter& adapter = AddAdapter({Mode(640, 480, D3DFMT_R5G6B5)});
    adapter.types = {D3DDEVTYPE_SW, D3DDEVTYPE_REF};
    ASSERT_EQ(host.BuildDeviceList(), S_OK);
    const AdapterSlot& slot = *host.adapters[0];
    EXPECT_FALSE(slot.hasHal);
    EXPECT_TRUE(slot.hasSoftware && slot.hasSoftwareModes);
    ASSERT_EQ(slot.deviceTypeCount, 1u);  // the reference type only with allowReference
    EXPECT_EQ(slot.deviceTypes[0].deviceType, D3DDEVTYPE_SW);

    FakeDirect3D fake;
    fake.adapters.emplace_back().types = {D3DDEVTYPE_REF};
    fake.adapters[0].modes = {Mode(640, 480, D3DFMT_R5G6B5)};
    RecordingHost withReference;
    withReference.direct3D = &fake;
    withReference.allowReference = 1;
    ASSERT_EQ(withReference.BuildDeviceList(), S_OK);
    ASSERT_EQ(withReference.adapters[0]->deviceTypeCount, 1u);
    EXPECT_EQ(withReference.adapters[0]->deviceTypes[0].deviceType, D3DDEVTYPE_REF);
    EXPECT_FALSE(withReference.adapters[0]->hasHalModes || withReference.adapters[0]->hasSoftwareModes);
    withReference.direct3D = nullptr;
}

// Ten adapters are offered and nine are listed. Links go both ways: adapter 0 reports 0x200, found
// in slot 1, and slot 1 points back at adapter 0. Adapter 1's handle matches no slot.
TEST_F(DeviceList, LinksMonitorsAndListsAtMostNineAdapters) {
    host.monitorCount = 2;
    host.monitors[0].monitor = MonitorHandle(0x100);
    host.monitors[1].monitor = MonitorHandle(0x200);
    // Slots start unlinked, so the back-links written by BuildDeviceList can be seen.
    host.monitors[0].adapterIndex = host.monitors[1].adapterIndex = -1;
    for (int i = 0; i < 10; ++i) AddAdapter({Mode(640, 480, D3DFMT_X8R8G8B8)});
    direct3D.adapters[0].monitor = MonitorHandle(0x200);
    direct3D.adapters[1].monitor = MonitorHandle(0x999);  // no such monitor slot
    direct3D.adapters[2].monitor = MonitorHandle(0x100);
    ASSERT_EQ(host.BuildDeviceList(), S_OK);
    EXPECT_EQ(host.adapterCount, 9u);
    EXPECT_EQ(host.adapters[0]->monitorIndex, 1);
    EXPECT_EQ(host.adapters[1]->monitorIndex, -1);
    EXPECT_EQ(host.adapters[2]->monitorIndex, 0);
    EXPECT_EQ(host.monitors[0].adapterIndex, 2);
    EXPECT_EQ(host.monitors[1].adapterIndex, 0);
}

// CompareDisplayModes has qsort's comparator signature and orders by width, then height, then
// format. At one size X1R5G5B5 comes before R5G6B5, which comes before X8R8G8B8, and 800 x 480
// lands after every 640-wide mode.
TEST(CompareDisplayModes, WidthHeightThenFormatDescending) {
    std::vector<D3DDISPLAYMODE> modes{Mode(800, 600, D3DFMT_X8R8G8B8), Mode(640, 480, D3DFMT_X8R8G8B8),
                                      Mode(800, 480, D3DFMT_R5G6B5),   Mode(640, 480, D3DFMT_X1R5G5B5),
                                      Mode(640, 480, D3DFMT_R5G6B5),   Mode(640, 400, D3DFMT_X8R8G8B8)};
    std::qsort(modes.data(), modes.size(), sizeof modes[0], CompareDisplayModes);
    const std::vector<Entry> expected{{640, 400, D3DFMT_X8R8G8B8}, {640, 480, D3DFMT_X1R5G5B5},
                                      {640, 480, D3DFMT_R5G6B5},   {640, 480, D3DFMT_X8R8G8B8},
                                      {800, 480, D3DFMT_R5G6B5},   {800, 600, D3DFMT_X8R8G8B8}};
    std::vector<Entry> sorted;
    for (const D3DDISPLAYMODE& m : modes) sorted.emplace_back(m.Width, m.Height, m.Format);
    EXPECT_EQ(sorted, expected);
    // Equal modes compare as 0, as qsort requires.
    EXPECT_EQ(CompareDisplayModes(&modes[0], &modes[0]), 0);
}

}  // namespace
