/*
 * Resolves the multi-monitor functions from USER32 at run time and, when any is absent, supplies
 * fallbacks that describe the primary screen as the only display. The table lives in module state:
 * LoadMultiMonitorFunctions always looks the functions up again and overwrites it, while
 * MultiMonitor returns the table and loads it first if needed. The fallbacks report one adapter
 * named DISPLAY and one monitor handle, kFallbackMonitor, whose rectangle is the primary screen
 * taken from GetSystemMetrics.
 */
#include "host/multi_monitor.h"

#include <cstring>

#include "host/system_module.h"

namespace {

MultiMonitorFunctions loaded{};
bool isLoaded = false;

RECT PrimaryScreen() {
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

bool MeetsPrimaryScreen(const RECT& rect) {
    const RECT screen = PrimaryScreen();
    RECT overlap;
    return IntersectRect(&overlap, &rect, &screen) != FALSE;
}

BOOL WINAPI FallbackEnumDisplayDevices(LPCSTR device, DWORD index, DISPLAY_DEVICEA* info, DWORD) {
    // Only index 0 of the top-level list exists; asking for a monitor under that adapter (non-null
    // device) fails, so the monitor listing sees no monitor name.
    if (device != nullptr || index != 0 || info == nullptr) return FALSE;
    std::strcpy(info->DeviceName, "DISPLAY");
    std::strcpy(info->DeviceString, "DISPLAY");
    info->StateFlags = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE;
    return TRUE;
}

HMONITOR WINAPI FallbackMonitorFromRect(LPCRECT rect, DWORD flags) {
    // MONITOR_DEFAULTTONEAREST always yields the one screen; with any other flag the rectangle
    // must overlap the primary screen, or the result is null.
    if (flags == MONITOR_DEFAULTTONEAREST || (rect && MeetsPrimaryScreen(*rect))) return kFallbackMonitor;
    return nullptr;
}

HMONITOR WINAPI FallbackMonitorFromWindow(HWND window, DWORD flags) {
    if (flags == MONITOR_DEFAULTTONEAREST) return kFallbackMonitor;
    RECT rect;
    if (GetWindowRect(window, &rect) && MeetsPrimaryScreen(rect)) return kFallbackMonitor;
    return nullptr;
}

BOOL WINAPI FallbackGetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
    // cbSize decides how much is written: a MONITORINFOEXA also receives the device name.
    if (monitor != kFallbackMonitor || info == nullptr || info->cbSize < sizeof(MONITORINFO)) return FALSE;
    info->rcMonitor = PrimaryScreen();
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &info->rcWork, 0);
    info->dwFlags = MONITORINFOF_PRIMARY;
    if (info->cbSize >= sizeof(MONITORINFOEXA))
        std::strcpy(reinterpret_cast<MONITORINFOEXA*>(info)->szDevice, "DISPLAY");
    return TRUE;
}

template <typename Function>
bool Find(HMODULE user32, const char* name, Function* function) {
    *function = FindExport<Function>(user32, name);
    return *function != nullptr;
}

}  // namespace

const MultiMonitorFunctions& LoadMultiMonitorFunctions() {
    MultiMonitorFunctions found{};
    HMODULE user32 = GetModuleHandleA("USER32");
    // The other three are never called; they only tell that the system has monitor support.
    void (*unused)() = nullptr;
    // The chain stops at the first missing export, so a partly found set is never used; all seven
    // exports must be present.
    const bool complete = user32 != nullptr && Find(user32, "GetSystemMetrics", &unused) &&
                          Find(user32, "MonitorFromWindow", &found.monitorFromWindow) &&
                          Find(user32, "MonitorFromRect", &found.monitorFromRect) &&
                          Find(user32, "MonitorFromPoint", &unused) &&
                          Find(user32, "GetMonitorInfoA", &found.getMonitorInfo) &&
                          Find(user32, "EnumDisplayMonitors", &unused) &&
                          Find(user32, "EnumDisplayDevicesA", &found.enumDisplayDevices);
    if (complete) {
        loaded = found;
    } else {
        // The values follow the struct's field order, with standIn set to true.
        loaded = {FallbackEnumDisplayDevices, FallbackMonitorFromRect, FallbackMonitorFromWindow,
                  FallbackGetMonitorInfo, true};
    }
    isLoaded = true;
    return loaded;
}

const MultiMonitorFunctions& MultiMonitor() {
    if (!isLoaded) return LoadMultiMonitorFunctions();
    return loaded;
}
