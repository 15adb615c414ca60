#pragma once
// One display output that Windows reports, with the error box shown on it.
#include "platform/windows.h"

struct MonitorSlot {
    char adapterName[128];  // DeviceString of the adapter
    char monitorName[128];  // DeviceString of its first monitor, or empty
    HMONITOR monitor;       // null when not on the desktop
    RECT screenRect;        // virtual-screen coordinates
    INT adapterIndex;       // Direct3D adapter driving it, -1 until linked
    HWND window;            // the saver window on this monitor, or null
    float boxX, boxY;       // error box, in the window's client coordinates
    float boxWidth, boxHeight;  // boxWidth 0: not placed yet
    float boxVelocityX, boxVelocityY;  // pixels per second
};
