#pragma once
// The multi-monitor functions of "USER32", looked up at run time. When any of the seven is
// missing, a single-screen stand-in answers for all of them.
#include "platform/windows.h"

struct MultiMonitorFunctions {
    BOOL(WINAPI* enumDisplayDevices)(LPCSTR device, DWORD index, DISPLAY_DEVICEA* info, DWORD flags);
    HMONITOR(WINAPI* monitorFromRect)(LPCRECT rect, DWORD flags);
    HMONITOR(WINAPI* monitorFromWindow)(HWND window, DWORD flags);
    BOOL(WINAPI* getMonitorInfo)(HMONITOR monitor, MONITORINFO* info);
    bool standIn;  // the single-screen stand-in answers
};

// Looks the functions up again; the monitor listing does this once per start-up.
const MultiMonitorFunctions& LoadMultiMonitorFunctions();
// The functions last looked up (looked up now if they never were).
const MultiMonitorFunctions& MultiMonitor();

// The handle the stand-in gives the one screen.
inline HMONITOR const kFallbackMonitor = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x12340042));
