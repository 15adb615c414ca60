/*
 * Fills the host's monitor table from the display adapters Windows lists, using the run-time
 * multi-monitor functions so that systems without them still get one entry. Mirroring drivers are
 * skipped, and the table stops at HostLimits::kMonitors. Each entry starts with adapterIndex -1,
 * to be linked to a Direct3D adapter later.
 */
#include <cstring>

#include "host/device_text.h"
#include "host/multi_monitor.h"
#include "host/saver_host.h"

void SaverHost::EnumerateMonitors() {
    const MultiMonitorFunctions& api = LoadMultiMonitorFunctions();
    // index walks every listed adapter, while monitorCount grows only for the adapters that are
    // kept.
    for (DWORD index = 0; monitorCount < HostLimits::kMonitors; ++index) {
        DISPLAY_DEVICEA adapter{};
        adapter.cb = sizeof adapter;
        if (!api.enumDisplayDevices(nullptr, index, &adapter, 0)) break;
        if (adapter.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER) continue;

        DISPLAY_DEVICEA monitorDevice{};
        monitorDevice.cb = sizeof monitorDevice;
        const bool hasMonitor = api.enumDisplayDevices(adapter.DeviceName, 0, &monitorDevice, 0) != FALSE;

        MonitorSlot& slot = monitors[monitorCount];
        slot = MonitorSlot{};
        CopyStringBounded(slot.adapterName, adapter.DeviceString, sizeof slot.adapterName);
        if (hasMonitor) CopyStringBounded(slot.monitorName, monitorDevice.DeviceString, sizeof slot.monitorName);
        slot.adapterIndex = -1;

        // An adapter that is not on the desktop keeps an empty rectangle and a null monitor.
        if (adapter.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) {
            DEVMODEA displayMode{};
            displayMode.dmSize = sizeof displayMode;
            displayMode.dmDriverExtra = 0;
            // The stand-in's "DISPLAY" is no name the display settings know; null names the primary.
            EnumDisplaySettingsA(api.standIn ? nullptr : adapter.DeviceName, ENUM_CURRENT_SETTINGS, &displayMode);
            // The primary adapter stays at the origin; the others take their position. For
            // example, a 1280x1024 mode at x 1920 gives left 1920 and right 3200.
            if (!(adapter.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE)) {
                slot.screenRect.left = displayMode.dmPosition.x;
                slot.screenRect.top = displayMode.dmPosition.y;
            }
            slot.screenRect.right = slot.screenRect.left + static_cast<LONG>(displayMode.dmPelsWidth);
            slot.screenRect.bottom = slot.screenRect.top + static_cast<LONG>(displayMode.dmPelsHeight);
            slot.monitor = api.monitorFromRect(&slot.screenRect, MONITOR_DEFAULTTONULL);
        }
        ++monitorCount;
    }
}
