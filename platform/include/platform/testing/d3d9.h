#pragma once
// Test hooks of Direct3D 9: device faults. Every hook holds until ResetD3D9Faults.
#include <vector>

#include "platform/d3d9caps.h"

namespace platform::testing {

// Direct3DCreate9 returns null, as without any OpenGL 3.3.
void FailDirect3DCreate(bool fail);
// CreateDevice fails with D3DERR_NOTAVAILABLE for every device.
void FailCreateDevice(bool fail);
// CreateDevice fails with D3DERR_OUTOFVIDEOMEMORY when the back buffer is wider than `width` or
// higher than `height` (full-screen and windowed alike).
void FailCreateDeviceAbove(UINT width, UINT height);
// The next TestCooperativeLevel calls of every device return these results in turn; then the
// device answers for itself again.
void ScriptCooperativeLevel(std::vector<HRESULT> results);
// Reset fails with D3DERR_INVALIDCALL (the device stays lost until a Reset succeeds).
void FailReset(bool fail);
// The caps report these shader versions (D3DVS_VERSION / D3DPS_VERSION values).
void SetShaderVersions(DWORD vertexShaderVersion, DWORD pixelShaderVersion);
// The n-th BeginScene from now (1 = the next one) fails with D3DERR_INVALIDCALL.
void FailBeginScene(int n);
void ResetD3D9Faults();

}  // namespace platform::testing
