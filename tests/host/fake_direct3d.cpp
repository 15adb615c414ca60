/*
 * Implements the fake's behaviour from the scripted FakeAdapter fields. The adapter queries
 * bounds-check the index, answering D3DERR_INVALIDCALL, or 0 and a null monitor for the count and
 * monitor queries. The capability checks reduce to set lookups mapped through Check to S_OK or
 * D3DERR_NOTAVAILABLE. CreateDevice records every attempt, then either fails or hands out a
 * FakeDevice that the Direct3D object keeps owning. The devices answer cooperative level, reset
 * and present from their own fields and append to the shared log when one is set.
 */
#include "fake_direct3d.h"

#include <cstring>

namespace {

HRESULT Check(bool ok) { return ok ? S_OK : D3DERR_NOTAVAILABLE; }

}  // namespace

HRESULT FakeDirect3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) {
    if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
    *identifier = adapters[adapter].identifier;
    return S_OK;
}

UINT FakeDirect3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
    if (adapter >= adapters.size()) return 0;
    UINT count = 0;
    // Counts only modes of the asked format, matching the per-format numbering EnumAdapterModes
    // uses.
    for (const D3DDISPLAYMODE& mode : adapters[adapter].modes) count += mode.Format == format;
    return count;
}

HRESULT FakeDirect3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* out) {
    if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
    for (const D3DDISPLAYMODE& mode : adapters[adapter].modes) {
        if (mode.Format != format) continue;
        // index counts down over modes of this format only. With [X8R8G8B8 800x600, R5G6B5
        // 320x200, X8R8G8B8 640x480], index 1 for X8R8G8B8 returns 640 x 480.
        if (index-- == 0) {
            *out = mode;
            return S_OK;
        }
    }
    // An index past the format's last mode fails.
    return D3DERR_INVALIDCALL;
}

HRESULT FakeDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) {
    if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
    *out = adapters[adapter].desktop;
    return S_OK;
}

HRESULT FakeDirect3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                      D3DFORMAT backBufferFormat, BOOL windowed) {
    if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
    const FakeAdapter& a = adapters[adapter];
    // Passes only for a listed type, when windowed checks are not scripted to fail, and when
    // neither format is in failingFormats.
    return Check(a.types.count(type) && !(windowed && a.windowedCheckFails) && !a.failingFormats.count(adapterFormat) &&
                 !a.failingFormats.count(backBufferFormat));
}

HRESULT FakeDirect3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE,
                                        D3DFORMAT checkFormat) {
    if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
    // Adapter format, device type and resource type are ignored; only depth-stencil usage of a
    // listed format passes.
    return Check(usage == D3DUSAGE_DEPTHSTENCIL && adapters[adapter].depthFormats.count(checkFormat));
}

HRESULT FakeDirect3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT,
                                             D3DFORMAT depthStencilFormat) {
    if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
    // Any render-target pairing matches as long as the depth format is listed.
    return Check(adapters[adapter].depthFormats.count(depthStencilFormat));
}

HRESULT FakeDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    // Checked before the adapter index, so even an out-of-range call fills the caps with 0xFF
    // bytes and fails.
    if (capsUnreadable) {
        std::memset(caps, 0xFF, sizeof *caps);
        return D3DERR_NOTAVAILABLE;
    }
    if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
    *caps = D3DCAPS9{};
    // The caps start zeroed, so only the device type, ordinal and DevCaps carry values.
    caps->DeviceType = type;
    caps->AdapterOrdinal = adapter;
    caps->DevCaps = adapters[adapter].devCaps;
    return S_OK;
}

HMONITOR FakeDirect3D::GetAdapterMonitor(UINT adapter) {
    return adapter < adapters.size() ? adapters[adapter].monitor : nullptr;
}

HRESULT FakeDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS* presentParameters,
                                   IDirect3DDevice9** device) {
    *device = nullptr;
    // The device was cleared first, so every failure leaves it null. The attempt is recorded
    // before any check, so failed attempts, out-of-range adapters included, appear too.
    createAttempts.push_back(*presentParameters);
    if (adapter >= adapters.size() || createFailsAlways) return D3DERR_NOTAVAILABLE;
    const FakeAdapter& a = adapters[adapter];
    // Windowed creation fails only by flag. Full-screen creation fails when the UINT product of
    // the back-buffer size exceeds maxCreateArea: 1024 × 768 = 786,432 against a limit of 640 ×
    // 480 = 307,200 fails.
    if (presentParameters->Windowed ? a.windowedCreateFails
                                    : presentParameters->BackBufferWidth * presentParameters->BackBufferHeight >
                                          a.maxCreateArea)
        return D3DERR_NOTAVAILABLE;
    auto made = std::make_unique<FakeDevice>();
    made->params = *presentParameters;
    made->log = log;
    // Names run device0, device1 and so on in creation order, and log lines use them.
    made->name = "device" + std::to_string(devices.size());
    *device = made.get();
    // The caller gets a raw pointer while devices keeps the FakeDevice alive, since Release only
    // lowers the count.
    devices.push_back(std::move(made));
    return S_OK;
}

int FakeDirect3D::LiveDevices() const {
    int live = 0;
    // A device counts as live while its reference count is above zero; the objects themselves are
    // freed only with the fake.
    for (const auto& device : devices) live += device->references > 0;
    return live;
}

HRESULT FakeDevice::TestCooperativeLevel() {
    if (cooperativeLevels.empty()) return S_OK;
    const HRESULT level = cooperativeLevels.front();
    cooperativeLevels.pop_front();
    return level;
}

HRESULT FakeDevice::Reset(D3DPRESENT_PARAMETERS* presentParameters) {
    if (log) log->push_back("Reset " + name);
    // The new parameters are stored even when resetResult reports failure.
    params = *presentParameters;
    return resetResult;
}

HRESULT FakeDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    if (log) log->push_back("Present " + name);
    ++presents;
    return S_OK;
}

HRESULT FakeDevice::GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) {
    *surface = nullptr;
    // Always fails, with a null surface.
    return D3DERR_NOTAVAILABLE;
}
