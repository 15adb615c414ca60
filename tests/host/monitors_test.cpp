#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/multi_monitor.h"
#include "host_test_support.h"
#include "recording_host.h"

namespace {

using platform::testing::SimulatedDisplay;

class Monitors : public ::testing::Test {
protected:
    ~Monitors() override { platform::testing::SimulateDisplays({}); }
};

// Devices appear in the order simulated, with distinct non-null monitor handles and non-empty
// names. The adapterIndex stays -1 because no device list has linked an adapter yet.
TEST_F(Monitors, ListsTheDisplayDevicesInOrder) {
    platform::testing::SimulateDisplays({{.rect = {0, 0, 1920, 1080}}, {.rect = {1920, 0, 3200, 1024}}});
    RecordingHost host;
    host.EnumerateMonitors();
    ASSERT_EQ(host.monitorCount, 2u);
    EXPECT_TRUE(SameRect(host.monitors[0].screenRect, RECT{0, 0, 1920, 1080}));
    EXPECT_TRUE(SameRect(host.monitors[1].screenRect, RECT{1920, 0, 3200, 1024}));
    EXPECT_NE(host.monitors[0].monitor, nullptr);
    EXPECT_NE(host.monitors[1].monitor, nullptr);
    EXPECT_NE(host.monitors[0].monitor, host.monitors[1].monitor);
    for (UINT i = 0; i < 2; ++i) {
        EXPECT_EQ(host.monitors[i].adapterIndex, -1);
        EXPECT_NE(host.monitors[i].adapterName[0], '\0');
        EXPECT_NE(host.monitors[i].monitorName[0], '\0');
    }
}

// The mirroring device is skipped, leaving three entries. The detached device is kept with a null
// monitor and an empty rectangle. The device without a monitor keeps its rectangle but gets an
// empty monitor name.
TEST_F(Monitors, SkipsMirrorsAndKeepsDetachedDevicesWithoutMonitor) {
    platform::testing::SimulateDisplays({{.rect = {0, 0, 1280, 1024}},
                                         {.rect = {0, 0, 1280, 1024}, .mirroring = true},
                                         {.rect = {1280, 0, 2304, 768}, .attached = false},
                                         {.rect = {1280, 0, 2560, 1024}, .hasMonitor = false}});
    RecordingHost host;
    host.EnumerateMonitors();
    ASSERT_EQ(host.monitorCount, 3u);
    EXPECT_EQ(host.monitors[1].monitor, nullptr);
    EXPECT_TRUE(SameRect(host.monitors[1].screenRect, RECT{0, 0, 0, 0}));
    EXPECT_STREQ(host.monitors[2].monitorName, "");
    EXPECT_TRUE(SameRect(host.monitors[2].screenRect, RECT{1280, 0, 2560, 1024}));
}

// Only nine of ten devices are listed. The last one kept, the ninth, starts at 640 * 8 = 5120.
TEST_F(Monitors, ATenthDeviceIsNotListed) {
    std::vector<SimulatedDisplay> displays;
    for (LONG i = 0; i < 10; ++i) displays.push_back({.rect = {640 * i, 0, 640 * i + 640, 480}});
    platform::testing::SimulateDisplays(displays);
    RecordingHost host;
    host.EnumerateMonitors();
    EXPECT_EQ(host.monitorCount, 9u);
    EXPECT_EQ(host.monitors[8].screenRect.left, 640 * 8);
}

TEST_F(Monitors, SingleScreenStandInWhenAnEntryIsMissing) {
    platform::testing::SimulateDisplays({{.rect = {0, 0, 1024, 768}}, {.rect = {1024, 0, 2048, 768}}});
    platform::testing::HideUser32Entries({"MonitorFromPoint"});
    RecordingHost host;
    host.EnumerateMonitors();
    ASSERT_EQ(host.monitorCount, 1u);
    EXPECT_STREQ(host.monitors[0].adapterName, "DISPLAY");
    EXPECT_EQ(host.monitors[0].monitor, kFallbackMonitor);

    const MultiMonitorFunctions& api = MultiMonitor();
    const RECT onScreen{100, 100, 200, 200};
    const RECT offScreen{5000, 0, 5100, 100};
    EXPECT_EQ(api.monitorFromRect(&onScreen, MONITOR_DEFAULTTONULL), kFallbackMonitor);
    EXPECT_EQ(api.monitorFromRect(&offScreen, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(api.monitorFromRect(&offScreen, MONITOR_DEFAULTTONEAREST), kFallbackMonitor);
    MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(api.getMonitorInfo(kFallbackMonitor, &info));
    EXPECT_TRUE(SameRect(info.rcMonitor, RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_STREQ(info.szDevice, "DISPLAY");
    EXPECT_FALSE(api.getMonitorInfo(reinterpret_cast<HMONITOR>(uintptr_t{0x99}), &info));

    platform::testing::HideUser32Entries({});
    RecordingHost restored;
    restored.EnumerateMonitors();
    EXPECT_EQ(restored.monitorCount, 2u);
}

}  // namespace
