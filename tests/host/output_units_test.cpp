/*
 * Tests how the host turns its device list into output units, each a Direct3D device on a monitor,
 * using FakeDirect3D. It covers one-screen-only runs, full screen on every monitor, windowed
 * units, display mode choice and stepping down to a smaller mode when a device cannot be made,
 * with the step stored in the registry. It also covers the error code each failure leaves. The
 * OutputUnits fixture gives adapter i the monitor handle 0x100 + i and an 800 x 600 screen at x =
 * 1000 * i, then builds the list. ListedAdapter builds a host with one unlinked adapter for
 * per-case checks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <set>
#include <tuple>
#include <vector>

#include "fake_direct3d.h"
#include "host_test_support.h"
#include "recording_host.h"

namespace {

using Entry = std::tuple<UINT, UINT, D3DFORMAT>;

// Made-up monitor handles 0x100, 0x101 and so on, only ever compared.
HMONITOR MonitorHandle(UINT i) { return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x100 + i)); }

// A host with one monitor per fake adapter, linked through the adapter list.
class OutputUnits : public ::testing::Test {
protected:
    OutputUnits() {
        host.direct3D = &direct3D;
        // Depth buffering is on, so present parameters ask for an automatic depth-stencil surface.
        host.useDepthBuffer = 1;
        host.mode = SaverMode::FullScreen;
    }
    ~OutputUnits() override { host.direct3D = nullptr; }

    FakeAdapter& AddAdapter(std::vector<D3DDISPLAYMODE> modes) {
        FakeAdapter& adapter = direct3D.adapters.emplace_back();
        adapter.modes = std::move(modes);
        // Gives each adapter a distinct identifier, 0xA1 for the first. The step-down test
        // compares it with the stored adapter ID.
        adapter.identifier.DeviceIdentifier.Data1 = 0xA0 + static_cast<DWORD>(direct3D.adapters.size());
        return adapter;
    }

    void BuildList() {
        host.monitorCount = static_cast<UINT>(direct3D.adapters.size());
        for (UINT i = 0; i < host.monitorCount; ++i) {
            host.monitors[i].monitor = MonitorHandle(i);
            host.monitors[i].adapterIndex = -1;
            // Monitor i spans x = 1000 * i to 1000 * i + 800, so two monitors give a combined
            // render rectangle from 0 to 1800.
            host.monitors[i].screenRect = RECT{static_cast<LONG>(1000 * i), 0, static_cast<LONG>(1000 * i + 800), 600};
            direct3D.adapters[i].monitor = MonitorHandle(i);
        }
        ASSERT_EQ(host.BuildDeviceList(), S_OK);
    }

    // Hal is device type slot 0 of an adapter; Current is the entry at that slot's current mode.
    DeviceTypeSlot& Hal(UINT adapter) { return host.adapters[adapter]->deviceTypes[0]; }
    const DisplayModeEntry& Current(UINT adapter) { return Hal(adapter).modes[Hal(adapter).currentMode]; }

    FakeDirect3D direct3D;
    RecordingHost host;
};

// A host that has listed one fake adapter offering these modes.
struct ListedAdapter {
    // Only HAL is offered unless types are given. No monitor is linked, and the device list is
    // built as soon as the fake is attached.
    explicit ListedAdapter(std::vector<D3DDISPLAYMODE> modes, std::set<D3DDEVTYPE> types = {D3DDEVTYPE_HAL}) {
        FakeAdapter& adapter = fake.adapters.emplace_back();
        adapter.modes = std::move(modes);
        adapter.types = std::move(types);
        host.direct3D = &fake;
        EXPECT_EQ(host.BuildDeviceList(), S_OK);
    }
    ~ListedAdapter() { host.direct3D = nullptr; }

    FakeDirect3D fake;
    RecordingHost host;
};

// Three sizes, with 800 x 600 and 1024 x 768 each offered in R5G6B5 before X8R8G8B8.
const std::vector<D3DDISPLAYMODE> kCommonModes{Mode(640, 480, D3DFMT_X8R8G8B8), Mode(800, 600, D3DFMT_R5G6B5),
                                               Mode(800, 600, D3DFMT_X8R8G8B8), Mode(1024, 768, D3DFMT_R5G6B5),
                                               Mode(1024, 768, D3DFMT_X8R8G8B8)};

// With one screen only, adapter 0 gets the unit and adapter 1 is marked to be left black. The
// owner sees accept, create and restore in that order. The device text reports HAL with pure
// hardware vertex processing.
TEST_F(OutputUnits, OneScreenOnlyGivesTheFirstHardwareMonitorAUnit) {
    AddAdapter(kCommonModes);
    AddAdapter(kCommonModes);
    BuildList();
    host.oneScreenOnly = 1;
    ASSERT_EQ(host.CreateOutputUnits(), S_OK);
    EXPECT_FALSE(host.errorMode);
    ASSERT_EQ(host.unitCount, 1u);
    EXPECT_EQ(host.units[0].adapterIndex, 0u);
    EXPECT_EQ(host.adapters[0]->leaveBlack, 0);
    EXPECT_EQ(host.adapters[1]->leaveBlack, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"AcceptCreatedDevice", "CreateDeviceResources 0",
                                                    "RestoreDeviceResources 0"}));
    EXPECT_TRUE(host.units[0].objectsCreated && host.units[0].objectsRestored);
    EXPECT_STREQ(host.units[0].deviceText, "HAL (pure hw vp): ");
}

// With no stored preference, each monitor runs at 1024 x 768 in 32 bits, full screen, with a D16
// depth buffer and a sync interval of one. The render rectangle spans both monitors (right = 1000
// + 800), and the mouse move count restarts at 0.
TEST_F(OutputUnits, FullScreenUnitsOnEveryShownMonitor) {
    AddAdapter(kCommonModes);
    AddAdapter(kCommonModes);
    BuildList();
    host.mouseMoveCount = 5;
    ASSERT_EQ(host.CreateOutputUnits(), S_OK);
    ASSERT_EQ(host.unitCount, 2u);
    EXPECT_EQ(host.units[1].monitorIndex, 1u);
    const D3DPRESENT_PARAMETERS& params = host.units[0].presentParams;
    EXPECT_EQ(params.BackBufferWidth, 1024u);
    EXPECT_EQ(params.BackBufferHeight, 768u);
    EXPECT_EQ(params.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(params.BackBufferCount, 1u);
    EXPECT_EQ(params.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_FALSE(params.Windowed);
    EXPECT_TRUE(params.EnableAutoDepthStencil);
    EXPECT_EQ(params.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(params.PresentationInterval, D3DPRESENT_INTERVAL_ONE);
    EXPECT_EQ(host.units[0].behaviorFlags, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);
    EXPECT_EQ(host.renderRect.left, 0);
    EXPECT_EQ(host.renderRect.right, 1800);
    EXPECT_EQ(host.mouseMoveCount, 0);
}

// An adapter with hardware disabled and no software device type gets no unit. It is left black,
// and that is not an error.
TEST_F(OutputUnits, DisabledHardwareWithoutSoftwareLeavesTheMonitorBlack) {
    AddAdapter(kCommonModes);
    BuildList();
    host.adapters[0]->disableHardware = 1;
    ASSERT_EQ(host.CreateOutputUnits(), S_OK);
    EXPECT_FALSE(host.errorMode);
    EXPECT_EQ(host.unitCount, 0u);
    EXPECT_EQ(host.adapters[0]->leaveBlack, 1);
}

// An adapter offering only 320 x 240 has no usable mode, so a one-screen run reports
// NoCompatibleDevices.
TEST_F(OutputUnits, OneScreenOnlyWithoutUsableAdapterIsAnError) {
    AddAdapter({Mode(320, 240, D3DFMT_X8R8G8B8)});
    BuildList();
    host.oneScreenOnly = 1;
    host.CreateOutputUnits();
    EXPECT_TRUE(host.errorMode);
    EXPECT_EQ(host.errorCode, SaverError::NoCompatibleDevices);
    EXPECT_EQ(host.unitCount, 0u);
}

// Without a preference, 1024 x 768 is taken, in 32 bits when offered and otherwise in 16. When
// 1024 x 768 is missing, 800 x 600 is taken rather than 1280 x 1024. A stored preference wins only
// when its size and format match an entry exactly; otherwise the default choice applies.
TEST_F(OutputUnits, FullScreenModeChoice) {
    struct Case {
        std::vector<D3DDISPLAYMODE> modes;
        UINT preferredWidth, preferredHeight;
        D3DFORMAT preferredFormat;
        Entry chosen;
    };
    const Case cases[] = {
        // The desktop (1024 x 768) size, 32-bit when offered.
        {kCommonModes, 0, 0, D3DFMT_UNKNOWN, {1024, 768, D3DFMT_X8R8G8B8}},
        {{Mode(800, 600, D3DFMT_X8R8G8B8), Mode(1024, 768, D3DFMT_R5G6B5)}, 0, 0, D3DFMT_UNKNOWN,
         {1024, 768, D3DFMT_R5G6B5}},
        {{Mode(1280, 1024, D3DFMT_X8R8G8B8), Mode(800, 600, D3DFMT_X8R8G8B8)}, 0, 0, D3DFMT_UNKNOWN,
         {800, 600, D3DFMT_X8R8G8B8}},
        // A stored preference, and one no entry matches.
        {kCommonModes, 800, 600, D3DFMT_R5G6B5, {800, 600, D3DFMT_R5G6B5}},
        {kCommonModes, 1600, 1200, D3DFMT_X8R8G8B8, {1024, 768, D3DFMT_X8R8G8B8}},
        {kCommonModes, 800, 600, D3DFMT_X1R5G5B5, {1024, 768, D3DFMT_X8R8G8B8}},
    };
    for (const Case& c : cases) {
        ListedAdapter listed(c.modes);
        RecordingHost& fresh = listed.host;
        AdapterSlot& adapter = *fresh.adapters[0];
        adapter.preferredWidth = c.preferredWidth;
        adapter.preferredHeight = c.preferredHeight;
        adapter.preferredFormat = c.preferredFormat;
        OutputUnit unit{};
        ASSERT_EQ(fresh.CreateFullScreenUnit(&unit), S_OK);
        const DeviceTypeSlot& type = adapter.deviceTypes[adapter.currentDeviceType];
        const DisplayModeEntry& entry = type.modes[type.currentMode];
        EXPECT_EQ(Entry(entry.width, entry.height, entry.format), c.chosen);
        EXPECT_EQ(Entry(unit.presentParams.BackBufferWidth, unit.presentParams.BackBufferHeight,
                        unit.presentParams.BackBufferFormat),
                  c.chosen);
    }
}

// A software device takes 640 x 480 in 16 bits over 640 x 400 and larger modes. With only 640 x
// 400 offered, it takes that single entry. With 800 x 600 in 32 bits against 1024 x 768 in 16, the
// smaller 32-bit mode wins.
TEST_F(OutputUnits, SoftwareModeChoicePrefersSmallSixteenBitModes) {
    struct Case {
        std::vector<D3DDISPLAYMODE> modes;
        Entry chosen;
    };
    const Case cases[] = {
        {{Mode(640, 400, D3DFMT_R5G6B5), Mode(640, 480, D3DFMT_X8R8G8B8), Mode(640, 480, D3DFMT_R5G6B5),
          Mode(800, 600, D3DFMT_R5G6B5)},
         {640, 480, D3DFMT_R5G6B5}},
        {{Mode(640, 400, D3DFMT_X8R8G8B8)}, {640, 400, D3DFMT_X8R8G8B8}},  // only height 400: entry 0
        {{Mode(800, 600, D3DFMT_X8R8G8B8), Mode(1024, 768, D3DFMT_R5G6B5)}, {800, 600, D3DFMT_X8R8G8B8}},
    };
    for (const Case& c : cases) {
        ListedAdapter listed(c.modes, {D3DDEVTYPE_SW});
        OutputUnit unit{};
        ASSERT_EQ(listed.host.CreateFullScreenUnit(&unit), S_OK);
        EXPECT_EQ(unit.deviceType, D3DDEVTYPE_SW);
        EXPECT_EQ(Entry(unit.presentParams.BackBufferWidth, unit.presentParams.BackBufferHeight,
                        unit.presentParams.BackBufferFormat),
                  c.chosen);
    }
}

// Current is the index of the mode that failed. Case three starts at 1280 x 1024, area 1310720.
// The 1280 x 720 32-bit entry (921600) beats the 1152 x 864 16-bit one (995328) despite being
// smaller. In case four, the 32-bit entry of the same size is not a step down from 16 bits, so the
// call fails and the index stays at 0.
TEST(StepDownDisplayMode, ChoosesTheNextSmallerMode) {
    struct Case {
        std::vector<Entry> entries;
        UINT current;
        bool found;
        UINT chosen;
    };
    const Case cases[] = {
        // 32-bit: the same size in 16-bit first.
        {{{800, 600, D3DFMT_X8R8G8B8}, {1024, 768, D3DFMT_R5G6B5}, {1024, 768, D3DFMT_X8R8G8B8}}, 2, true, 1},
        // 16-bit: the largest smaller area, a 32-bit entry winning a tie.
        {{{800, 600, D3DFMT_R5G6B5}, {800, 600, D3DFMT_X8R8G8B8}, {1024, 768, D3DFMT_R5G6B5}}, 2, true, 1},
        // A 32-bit entry replaces a 16-bit best even when smaller.
        {{{1152, 864, D3DFMT_R5G6B5}, {1280, 720, D3DFMT_X8R8G8B8}, {1280, 1024, D3DFMT_X8R8G8B8}}, 2, true, 1},
        // Nothing smaller.
        {{{640, 480, D3DFMT_R5G6B5}, {640, 480, D3DFMT_X8R8G8B8}}, 0, false, 0},
        {{}, 0, false, 0},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        DeviceTypeSlot type{};
        for (const auto& [w, h, f] : c.entries) type.modes[type.modeCount++] = DisplayModeEntry{w, h, f, 0, D3DFMT_D16};
        type.currentMode = c.current;
        EXPECT_EQ(host.StepDownDisplayMode(&type), c.found);
        EXPECT_EQ(type.currentMode, c.chosen);
    }
}

// A cap of 800 * 600 on device area makes both 1024 x 768 attempts fail and the third attempt
// succeed. The chosen mode is kept on the adapter and written under "Screen 1" with the adapter's
// 16-byte identifier.
TEST_F(OutputUnits, StepDownIsRememberedForTheMonitor) {
    UseFreshRegistry();
    std::strcpy(host.registryPath, "Software\\Test\\StepDown");
    FakeAdapter& adapter = AddAdapter(kCommonModes);
    adapter.maxCreateArea = 800 * 600;
    BuildList();
    ASSERT_EQ(host.CreateOutputUnits(), S_OK);
    EXPECT_FALSE(host.errorMode);
    ASSERT_EQ(host.unitCount, 1u);
    // 1024 x 768 in 32 bits, then in 16 bits, then 800 x 600 in 32 bits.
    ASSERT_EQ(direct3D.createAttempts.size(), 3u);
    EXPECT_EQ(direct3D.createAttempts[1].BackBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(Entry(Current(0).width, Current(0).height, Current(0).format), Entry(800, 600, D3DFMT_X8R8G8B8));
    EXPECT_EQ(host.adapters[0]->preferredWidth, 800u);
    EXPECT_EQ(host.adapters[0]->preferredHeight, 600u);
    EXPECT_EQ(host.adapters[0]->preferredFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(ReadDwordValue("Software\\Test\\StepDown\\Screen 1", "Width"), 800u);
    EXPECT_EQ(ReadDwordValue("Software\\Test\\StepDown\\Screen 1", "Height"), 600u);
    EXPECT_EQ(ReadDwordValue("Software\\Test\\StepDown\\Screen 1", "Format"), static_cast<DWORD>(D3DFMT_X8R8G8B8));
    auto id = ReadValue("Software\\Test\\StepDown\\Screen 1", "Adapter ID");
    ASSERT_TRUE(id && id->size() == 16);
    EXPECT_EQ(std::memcmp(id->data(), &adapter.identifier.DeviceIdentifier, 16), 0);
    // Only what the step-down found is stored.
    EXPECT_FALSE(ReadValue("Software\\Test\\StepDown\\Screen 1", "Leave Black"));
}

// A monitor key that cannot be made leaves the settings key closed as well.
TEST_F(OutputUnits, StepDownWhoseMonitorKeyCannotBeMadeLeavesNoKeyOpen) {
    UseFreshRegistry();
    std::strcpy(host.registryPath, "Software\\Test\\StepDown");
    HKEY key = nullptr;
    // The settings key is made while writes still work, so only the per-monitor key below it
    // fails.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, host.registryPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // From here on every write fails: the store's lock is a folder.
    const std::string lock = platform::testing::RegistryFile(HKEY_CURRENT_USER) + ".lock";
    std::filesystem::remove(lock);
    std::filesystem::create_directory(lock);
    AddAdapter(kCommonModes).maxCreateArea = 800 * 600;
    BuildList();
    // The count of open keys is the same before and after, and the preference still lands in
    // memory although nothing reaches the store.
    const std::size_t open = platform::testing::OpenRegistryKeys();
    ASSERT_EQ(host.CreateOutputUnits(), S_OK);
    EXPECT_EQ(host.adapters[0]->preferredWidth, 800u);
    EXPECT_FALSE(KeyExists("Software\\Test\\StepDown\\Screen 1"));
    EXPECT_EQ(platform::testing::OpenRegistryKeys(), open);
}

// With an empty registry path the step-down still gives a unit, but no preference is kept in
// memory or in the registry.
TEST_F(OutputUnits, StepDownWithoutRegistryPathIsNotRemembered) {
    UseFreshRegistry();
    AddAdapter(kCommonModes).maxCreateArea = 800 * 600;
    BuildList();
    ASSERT_EQ(host.CreateOutputUnits(), S_OK);
    EXPECT_EQ(host.unitCount, 1u);
    EXPECT_EQ(host.adapters[0]->preferredWidth, 0u);
    EXPECT_FALSE(KeyExists("Screen 1"));
}

// A cap of 100 makes every mode of the second adapter fail. Its unit is dropped with
// CreateDeviceFailed while the first keeps its own. Asked directly, the second adapter gives
// D3DERR_NOTAVAILABLE and no device.
TEST_F(OutputUnits, NoSmallerModeDropsTheUnit) {
    AddAdapter(kCommonModes);
    AddAdapter(kCommonModes).maxCreateArea = 100;
    BuildList();
    ASSERT_EQ(host.CreateOutputUnits(), S_OK);
    EXPECT_TRUE(host.errorMode);
    EXPECT_EQ(host.errorCode, SaverError::CreateDeviceFailed);
    ASSERT_EQ(host.unitCount, 1u);  // the other monitor still got its unit
    EXPECT_EQ(host.units[0].adapterIndex, 0u);
    // In error mode the owner makes nothing.
    EXPECT_EQ(host.Count("CreateDeviceResources 0"), 0);

    OutputUnit unit{};
    unit.adapterIndex = 1;
    EXPECT_EQ(host.CreateFullScreenUnit(&unit), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(unit.device, nullptr);
}

// Each rejected device leads to the next smaller entry, five in all from 1024 x 768 in 32 bits,
// and every device made along the way is released.
TEST_F(OutputUnits, RejectedDeviceStepsDown) {
    AddAdapter(kCommonModes);
    BuildList();
    host.results["AcceptCreatedDevice"] = E_FAIL;
    OutputUnit unit{};
    EXPECT_EQ(host.CreateFullScreenUnit(&unit), E_FAIL);
    EXPECT_EQ(host.Count("AcceptCreatedDevice"), 5);  // every entry down to 640 x 480
    EXPECT_EQ(direct3D.LiveDevices(), 0);
}

// When the owner's resource creation fails, it is still tried on both units, neither is restored,
// and the error is DeviceObjectsFailed.
TEST_F(OutputUnits, FailedOwnerResourcesAreAnErrorAndNotRestored) {
    AddAdapter(kCommonModes);
    AddAdapter(kCommonModes);
    BuildList();
    host.results["CreateDeviceResources"] = E_OUTOFMEMORY;
    host.CreateOutputUnits();
    EXPECT_TRUE(host.errorMode);
    EXPECT_EQ(host.errorCode, SaverError::DeviceObjectsFailed);
    EXPECT_EQ(host.Count("CreateDeviceResources 0"), 1);
    EXPECT_EQ(host.Count("CreateDeviceResources 1"), 1);
    EXPECT_EQ(host.Count("RestoreDeviceResources 0"), 0);
    EXPECT_FALSE(host.units[0].objectsCreated);
}

// Test mode makes one windowed unit. Adapter 0 offers only 320 x 240, so adapter 1 is chosen. The
// zero back-buffer width leaves the size to the window, with a copy swap and 32-bit format.
TEST_F(OutputUnits, WindowedUnitOnTheBestAdapter) {
    AddAdapter({Mode(320, 240, D3DFMT_X8R8G8B8)});  // no modes: not the best
    AddAdapter(kCommonModes);
    BuildList();
    host.mode = SaverMode::Test;
    ASSERT_EQ(host.CreateOutputUnits(), S_OK);
    EXPECT_FALSE(host.errorMode);
    ASSERT_EQ(host.unitCount, 1u);
    EXPECT_TRUE(host.windowed);
    const D3DPRESENT_PARAMETERS& params = host.units[0].presentParams;
    EXPECT_EQ(host.units[0].adapterIndex, 1u);
    EXPECT_TRUE(params.Windowed);
    EXPECT_EQ(params.BackBufferWidth, 0u);
    EXPECT_EQ(params.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(params.SwapEffect, D3DSWAPEFFECT_COPY);
    EXPECT_EQ(params.AutoDepthStencilFormat, D3DFMT_D16);
}

// When the windowed format check or device creation fails, a preview reports NoPreview and a test
// run reports CreateDeviceFailed. Neither keeps a unit.
TEST_F(OutputUnits, WindowedFailures) {
    struct Case {
        SaverMode mode;
        bool checkFails, createFails;
        HRESULT error;
    };
    const Case cases[] = {
        {SaverMode::Preview, true, false, SaverError::NoPreview},
        {SaverMode::Test, true, false, SaverError::CreateDeviceFailed},
        {SaverMode::Preview, false, true, SaverError::NoPreview},
    };
    for (const Case& c : cases) {
        FakeDirect3D fake;
        FakeAdapter& adapter = fake.adapters.emplace_back();
        adapter.modes = kCommonModes;
        adapter.windowedCheckFails = c.checkFails;
        adapter.windowedCreateFails = c.createFails;
        adapter.monitor = MonitorHandle(0);
        RecordingHost fresh;
        fresh.direct3D = &fake;
        fresh.mode = c.mode;
        fresh.monitorCount = 1;
        fresh.monitors[0].monitor = MonitorHandle(0);
        fresh.monitors[0].adapterIndex = -1;
        ASSERT_EQ(fresh.BuildDeviceList(), S_OK);
        fresh.CreateOutputUnits();
        EXPECT_TRUE(fresh.errorMode);
        EXPECT_EQ(fresh.errorCode, c.error);
        EXPECT_EQ(fresh.unitCount, 0u);
        fresh.direct3D = nullptr;
    }
}

// With no adapters listed at all, even a preview reports CreateDeviceFailed rather than NoPreview.
TEST_F(OutputUnits, WindowedWithoutAdapterIsAnError) {
    host.mode = SaverMode::Preview;
    host.CreateOutputUnits();
    EXPECT_TRUE(host.errorMode);
    EXPECT_EQ(host.errorCode, SaverError::CreateDeviceFailed);
}

}  // namespace
