#pragma once
// What one Direct3D adapter can do, as the host lists it at start-up.
#include "host/host_constants.h"
#include "platform/d3d9.h"
#include "platform/windows.h"

// One full-screen mode a device type can render.
struct DisplayModeEntry {
    UINT width;
    UINT height;
    D3DFORMAT format;  // display and back-buffer format
    DWORD behaviorFlags;
    D3DFORMAT depthStencilFormat;  // 0 without a depth buffer
};

struct DeviceTypeSlot {
    D3DDEVTYPE deviceType;
    D3DCAPS9 caps;
    BOOL windowedCapable;  // the desktop format passed this type's tests
    UINT modeCount;
    DisplayModeEntry modes[HostLimits::kModeSlots];
    UINT currentMode;  // index into modes
};

struct AdapterSlot {
    INT monitorIndex;  // -1 when no monitor slot is driven
    D3DADAPTER_IDENTIFIER9 identifier;
    D3DDISPLAYMODE desktopMode;
    UINT deviceTypeCount;
    DeviceTypeSlot deviceTypes[HostLimits::kDeviceTypes];  // HAL, SW, REF order
    BOOL hasHal;            // some adapter format passed the HAL check
    BOOL hasHalModes;       // the HAL type stayed in the list
    BOOL hasSoftware;
    BOOL hasSoftwareModes;
    UINT preferredWidth;    // 0: automatic
    UINT preferredHeight;
    D3DFORMAT preferredFormat;
    BOOL leaveBlack;
    BOOL disableHardware;
    UINT currentDeviceType;  // index into deviceTypes
    HWND deviceWindow;
};

// The answer of the windowed-format check for one back-buffer format.
struct BackBufferChoice {
    D3DFORMAT adapterFormat;
    D3DFORMAT backBufferFormat;
    DWORD behaviorFlags;
    D3DFORMAT depthStencilFormat;
};
