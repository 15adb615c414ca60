#pragma once
// One rendering device: a monitor's adapter with its device and present parameters.
#include "platform/d3d9.h"

struct OutputUnit {
    UINT adapterIndex;   // Direct3D adapter ordinal, also the index into the host's adapters
    UINT monitorIndex;   // index into the host's monitors
    D3DDEVTYPE deviceType;
    DWORD behaviorFlags;  // the D3DCREATE_ flags the device was created with
    IDirect3DDevice9* device;  // owned by the unit
    D3DPRESENT_PARAMETERS presentParams;  // of CreateDevice and every Reset
    BOOL objectsCreated;   // CreateDeviceResources succeeded; DestroyDeviceResources is due
    BOOL objectsRestored;  // RestoreDeviceResources succeeded; OnDeviceLost is due
    char deviceText[90];
    char frameText[42];
};
