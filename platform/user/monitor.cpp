// Monitors and display devices over the backend's display set, and their USER32 entries.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kernel/modules.h"
#include "user/window_surface.h"
#include "user/window.h"

using namespace platform;
using namespace platform::user;

namespace {

// Monitor handles are tokens of their display index; the host's own fallback handle
// (0x12340042) lies outside this range.
constexpr uintptr_t kMonitorBase = 0x4D4F0100;

// Displays that are detached or have no monitor name never get a monitor handle.
bool HasMonitor(const backend::Display& d) { return d.attached && !d.monitorName.empty(); }

// A null name picks the primary display, or else the first one, or -1 if the list is empty.
// Otherwise the name is compared with deviceName, ignoring case.
int FindDevice(LPCSTR name) {
    const auto& displays = backend::Displays();
    if (!name) {
        for (size_t i = 0; i < displays.size(); ++i)
            if (displays[i].primary) return static_cast<int>(i);
        return displays.empty() ? -1 : 0;
    }
    for (size_t i = 0; i < displays.size(); ++i)
        if (strcasecmp(displays[i].deviceName.c_str(), name) == 0) return static_cast<int>(i);
    return -1;
}

// Measures the gap between two rectangles on each axis, with 0 where they overlap. If a.right =
// 100 and b.left = 130 and they overlap vertically, the result is 900.
long long DistanceSquared(const RECT& a, const RECT& b) {
    long long dx = a.right <= b.left ? b.left - a.right : b.right <= a.left ? a.left - b.right : 0;
    long long dy = a.bottom <= b.top ? b.top - a.bottom : b.bottom <= a.top ? a.top - b.bottom : 0;
    return dx * dx + dy * dy;
}

// Picks the monitor with the largest overlap with r. Ties keep the lower index because the
// comparison is strict.
HMONITOR FromRect(const RECT& r, DWORD flags) {
    const auto& displays = backend::Displays();
    int best = -1;
    long long bestArea = 0;
    for (size_t i = 0; i < displays.size(); ++i) {
        if (!HasMonitor(displays[i])) continue;
        RECT x = gdi::Intersection(r, displays[i].rect);
        long long area = static_cast<long long>(x.right - x.left) * (x.bottom - x.top);
        // An empty rectangle still lies on the monitor holding its corner.
        if (gdi::Empty(r) && r.left >= displays[i].rect.left && r.left < displays[i].rect.right &&
            r.top >= displays[i].rect.top && r.top < displays[i].rect.bottom)
            area = 1;
        // bestArea starts at 0, so a rectangle that touches nothing stays unmatched here.
        if (area > bestArea) best = static_cast<int>(i), bestArea = area;
    }
    // With MONITOR_DEFAULTTONEAREST, the monitor with the smallest gap is chosen.
    if (best < 0 && flags == MONITOR_DEFAULTTONEAREST) {
        long long bestDistance = -1;
        for (size_t i = 0; i < displays.size(); ++i) {
            if (!HasMonitor(displays[i])) continue;
            long long d = DistanceSquared(r, displays[i].rect);
            if (bestDistance < 0 || d < bestDistance) best = static_cast<int>(i), bestDistance = d;
        }
    }
    // With MONITOR_DEFAULTTONULL, best stays -1, and MonitorOfDisplay then returns null.
    if (best < 0 && flags == MONITOR_DEFAULTTOPRIMARY)
        for (size_t i = 0; i < displays.size(); ++i)
            if (displays[i].primary && HasMonitor(displays[i])) best = static_cast<int>(i);
    return MonitorOfDisplay(best);
}

// snprintf truncates the name to capacity - 1 characters and always terminates it.
void CopyName(char* out, size_t capacity, const std::string& s) {
    std::snprintf(out, capacity, "%s", s.c_str());
}

}  // namespace

namespace platform::user {

// The handle is kMonitorBase plus the display index. It is null for an out-of-range index or a
// display without a monitor.
HMONITOR MonitorOfDisplay(int display) {
    const auto& displays = backend::Displays();
    if (display < 0 || display >= static_cast<int>(displays.size()) || !HasMonitor(displays[display])) return nullptr;
    return reinterpret_cast<HMONITOR>(kMonitorBase + static_cast<uintptr_t>(display));
}

// The round trip through MonitorOfDisplay rejects values past the list and displays that have
// since lost their monitor.
int DisplayOfMonitor(HMONITOR monitor) {
    auto v = reinterpret_cast<uintptr_t>(monitor);
    if (v < kMonitorBase) return -1;
    int index = static_cast<int>(v - kMonitorBase);
    return MonitorOfDisplay(index) == monitor ? index : -1;
}

}  // namespace platform::user

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags) { return rect ? FromRect(*rect, flags) : nullptr; }

// The point becomes a 1x1 rectangle, so it has an area of 1 on the monitor that holds it.
HMONITOR MonitorFromPoint(POINT p, DWORD flags) { return FromRect(RECT{p.x, p.y, p.x + 1, p.y + 1}, flags); }

HMONITOR MonitorFromWindow(HWND handle, DWORD flags) {
    Window* w = FromHandle(handle);
    // For an unknown window, DEFAULTTONULL gives null. Otherwise the monitor holding (0,0) is
    // returned, or the primary monitor if none holds it.
    if (!w) return flags == MONITOR_DEFAULTTONULL ? nullptr : FromRect(RECT{0, 0, 1, 1}, MONITOR_DEFAULTTOPRIMARY);
    // A full-screen window reports its full-screen display, whatever its rectangle says.
    if (w->fullScreenDisplay >= 0)
        if (HMONITOR m = MonitorOfDisplay(w->fullScreenDisplay)) return m;
    return FromRect(ScreenRect(w), flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
    int i = DisplayOfMonitor(monitor);
    // cbSize must equal one of the two structure sizes, and the device name is copied only for the
    // larger one.
    if (i < 0 || !info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXA))) return FALSE;
    const backend::Display& d = backend::Displays()[static_cast<size_t>(i)];
    info->rcMonitor = d.rect;
    // The work area equals the whole monitor rectangle; nothing is subtracted from it.
    info->rcWork = d.rect;
    info->dwFlags = d.primary ? MONITORINFOF_PRIMARY : 0;
    if (info->cbSize == sizeof(MONITORINFOEXA)) CopyName(static_cast<MONITORINFOEXA*>(info)->szDevice, CCHDEVICENAME, d.deviceName);
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC, LPCRECT clip, MONITORENUMPROC proc, LPARAM data) {
    if (!proc) return FALSE;
    // auto deduces a value here, so the callbacks run over a copy of the display list.
    const auto displays = backend::Displays();
    for (size_t i = 0; i < displays.size(); ++i) {
        if (!HasMonitor(displays[i])) continue;
        RECT r = displays[i].rect;
        if (clip) {
            r = gdi::Intersection(r, *clip);
            if (gdi::Empty(r)) continue;
        }
        // A FALSE return from proc stops the enumeration, but the function still returns TRUE.
        if (!proc(MonitorOfDisplay(static_cast<int>(i)), nullptr, &r, data)) break;
    }
    return TRUE;
}

// A null device enumerates adapters by index. A device name enumerates the monitors of that
// adapter.
BOOL EnumDisplayDevicesA(LPCSTR device, DWORD index, DISPLAY_DEVICEA* info, DWORD) {
    if (!info) return FALSE;
    const auto& displays = backend::Displays();
    DWORD cb = info->cb;
    if (!device) {
        if (index >= displays.size()) return FALSE;
        const backend::Display& d = displays[index];
        // The structure is zeroed but keeps the caller's cb.
        std::memset(info, 0, sizeof(*info));
        info->cb = cb;
        CopyName(info->DeviceName, sizeof(info->DeviceName), d.deviceName);
        CopyName(info->DeviceString, sizeof(info->DeviceString), d.deviceString);
        info->StateFlags = (d.attached ? DISPLAY_DEVICE_ATTACHED_TO_DESKTOP : 0) | (d.primary ? DISPLAY_DEVICE_PRIMARY_DEVICE : 0) |
                           (d.mirroring ? DISPLAY_DEVICE_MIRRORING_DRIVER : 0);
        // The device id carries the index counted from 1.
        CopyName(info->DeviceID, sizeof(info->DeviceID), "OCELIVA\\DISPLAY" + std::to_string(index + 1));
        return TRUE;
    }
    // The monitors of one adapter: at most one.
    int i = FindDevice(device);
    // Only index 0 succeeds, and only for a display that has a monitor name.
    if (i < 0 || index != 0 || displays[static_cast<size_t>(i)].monitorName.empty()) return FALSE;
    const backend::Display& d = displays[static_cast<size_t>(i)];
    std::memset(info, 0, sizeof(*info));
    info->cb = cb;
    CopyName(info->DeviceName, sizeof(info->DeviceName), d.monitorName);
    CopyName(info->DeviceString, sizeof(info->DeviceString), "Generic Monitor");
    info->StateFlags = DISPLAY_DEVICE_ACTIVE | (d.attached ? DISPLAY_DEVICE_ATTACHED : 0);
    return TRUE;
}

BOOL EnumDisplaySettingsA(LPCSTR device, DWORD mode, DEVMODEA* dm) {
    int i = FindDevice(device);
    if (i < 0 || !dm) return FALSE;
    const backend::Display& d = backend::Displays()[static_cast<size_t>(i)];
    backend::DisplayMode m;
    POINT position{d.rect.left, d.rect.top};
    // The current settings take their size from the display rectangle and their refresh rate from
    // the desktop mode. The registry settings use the desktop mode itself. A detached display has
    // neither.
    if (mode == ENUM_CURRENT_SETTINGS || mode == ENUM_REGISTRY_SETTINGS) {
        if (!d.attached) return FALSE;
        m = mode == ENUM_CURRENT_SETTINGS ? backend::DisplayMode{d.rect.right - d.rect.left, d.rect.bottom - d.rect.top, d.desktopMode.refreshRate}
                                          : d.desktopMode;
    } else {
        // Any other mode value indexes the display's mode list.
        if (mode >= d.modes.size()) return FALSE;
        m = d.modes[mode];
    }
    // The caller's dmSize is kept, and a dmSize of 0 is replaced with sizeof(DEVMODEA).
    WORD size = dm->dmSize;
    std::memset(dm, 0, sizeof(*dm));
    CopyName(reinterpret_cast<char*>(dm->dmDeviceName), CCHDEVICENAME, d.deviceName);
    dm->dmSize = size ? size : sizeof(DEVMODEA);
    dm->dmSpecVersion = 0x0401;
    dm->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY | DM_POSITION;
    dm->dmPosition = POINTL{position.x, position.y};
    // Colour depth is always reported as 32 bits and logical pixels as 96.
    dm->dmBitsPerPel = 32;
    dm->dmPelsWidth = static_cast<DWORD>(m.width);
    dm->dmPelsHeight = static_cast<DWORD>(m.height);
    dm->dmDisplayFrequency = static_cast<DWORD>(m.refreshRate);
    dm->dmLogPixels = 96;
    return TRUE;
}

namespace platform::user {

// Names listed here are left out of the USER32 registration, so tests can act as if those entries
// do not exist.
std::vector<std::string> g_hiddenUser32Entries;  // test hooks

template <typename F>
FARPROC Export(F* f) {
    // Any function pointer can go through void(*)() and back, so the cast keeps every signature
    // intact until it is cast back to the right type.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));  // through void(*)(), as any function may go
}

// "USER32" as GetProcAddress finds it: the system metrics and the multi-monitor entries.
bool RegisterUser32() {
    std::vector<std::pair<std::string, FARPROC>> all = {
        {"GetSystemMetrics", Export(&GetSystemMetrics)},
        {"MonitorFromWindow", Export(&MonitorFromWindow)},
        {"MonitorFromRect", Export(&MonitorFromRect)},
        {"MonitorFromPoint", Export(&MonitorFromPoint)},
        {"GetMonitorInfoA", Export(&GetMonitorInfoA)},
        {"EnumDisplayMonitors", Export(&EnumDisplayMonitors)},
        {"EnumDisplayDevicesA", Export(&EnumDisplayDevicesA)},
        {"EnumDisplaySettingsA", Export(&EnumDisplaySettingsA)},
    };
    kernel::ModuleExports exports;
    for (auto& e : all)
        if (std::find(g_hiddenUser32Entries.begin(), g_hiddenUser32Entries.end(), e.first) == g_hiddenUser32Entries.end())
            exports.push_back(e);
    // The filtered list is registered; registration always reports success.
    kernel::RegisterModule("USER32", std::move(exports));
    return true;
}

}  // namespace platform::user
