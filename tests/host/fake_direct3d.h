/*
 * FakeAdapter holds one adapter's script, and FakeDirect3D reads it by adapter ordinal in every
 * query; tests edit the fields directly before calling the host. FakeDirect3D owns each FakeDevice
 * it creates. AddRef and Release on either object only move a counter, so nothing is deleted
 * through COM calls and LiveDevices reports what is still held. The log pointer is copied into a
 * device when the device is created, so it must be set before CreateDevice for that device's Reset
 * and Present lines to appear. Mode builds the display modes the tests list.
 */
#pragma once
// A scripted Direct3D for the host's tests: adapters with exact mode lists and checks, and
// devices whose cooperative level, reset and presents a test controls and observes.
#include <climits>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/d3d9.h"

class FakeDevice;

struct FakeAdapter {
    // Copied out whole by GetAdapterIdentifier.
    D3DADAPTER_IDENTIFIER9 identifier{};
    // What GetAdapterDisplayMode returns: 1024 x 768 at 60 Hz in X8R8G8B8.
    D3DDISPLAYMODE desktop{1024, 768, 60, D3DFMT_X8R8G8B8};
    std::vector<D3DDISPLAYMODE> modes;  // every format; listed per format in this order
    // Returned by GetAdapterMonitor; null unless a test sets it.
    HMONITOR monitor = nullptr;
    // Copied into DevCaps by GetDeviceCaps; the default has both hardware transform and lighting
    // and pure device.
    DWORD devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    std::set<D3DDEVTYPE> types{D3DDEVTYPE_HAL};  // pass CheckDeviceType in any format
    std::set<D3DFORMAT> failingFormats;          // fail CheckDeviceType as adapter or back-buffer format
    bool windowedCheckFails = false;             // CheckDeviceType fails for every windowed format
    // Consulted both by CheckDeviceFormat, for depth-stencil usage, and by CheckDepthStencilMatch.
    std::set<D3DFORMAT> depthFormats{D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32};
    UINT maxCreateArea = UINT_MAX;  // full-screen creation fails above this many pixels
    // When set, every windowed CreateDevice fails.
    bool windowedCreateFails = false;
};

class FakeDirect3D final : public IDirect3D9 {
public:
    std::vector<FakeAdapter> adapters;
    // A copy of the presentation parameters of every CreateDevice call, failed ones included.
    std::vector<D3DPRESENT_PARAMETERS> createAttempts;
    // Owns the created devices; callers only ever get raw pointers.
    std::vector<std::unique_ptr<FakeDevice>> devices;
    std::vector<std::string>* log = nullptr;  // shared with the devices
    // Starts at 1 and only counts; the object never deletes itself.
    int references = 1;
    // When set, CreateDevice fails for every adapter and parameter set.
    bool createFailsAlways = false;
    bool capsUnreadable = false;  // GetDeviceCaps fails, having written over the caps

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    ULONG Release() override { return static_cast<ULONG>(--references); }

    // Accepts and ignores any software device.
    HRESULT RegisterSoftwareDevice(void*) override { return S_OK; }
    UINT GetAdapterCount() override { return static_cast<UINT>(adapters.size()); }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HMONITOR GetAdapterMonitor(UINT adapter) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* presentParameters, IDirect3DDevice9** device) override;

    // Devices still referenced by someone.
    int LiveDevices() const;
};

class FakeDevice final : public IDirect3DDevice9 {
public:
    std::deque<HRESULT> cooperativeLevels;  // answers of TestCooperativeLevel, then S_OK
    // Returned by every Reset.
    HRESULT resetResult = S_OK;
    // Holds the creation parameters, replaced by each Reset.
    D3DPRESENT_PARAMETERS params{};
    // Counts Present calls, whatever their arguments.
    int presents = 0;
    int references = 1;
    // Set by CreateDevice to device<n>.
    std::string name;
    std::vector<std::string>* log = nullptr;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    ULONG Release() override { return static_cast<ULONG>(--references); }

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* presentParameters) override;
    HRESULT Present(const RECT*, const RECT*, HWND, const void*) override;
    HRESULT GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) override;

    // Every remaining method answers E_NOTIMPL and changes nothing.
    HRESULT GetDirect3D(IDirect3D9**) override { return E_NOTIMPL; }
    HRESULT GetDeviceCaps(D3DCAPS9*) override { return E_NOTIMPL; }
    HRESULT GetDisplayMode(UINT, D3DDISPLAYMODE*) override { return E_NOTIMPL; }
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS*) override { return E_NOTIMPL; }
    HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9**, HANDLE*) override {
        return E_NOTIMPL;
    }
    HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9**, HANDLE*) override {
        return E_NOTIMPL;
    }
    HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**, HANDLE*) override {
        return E_NOTIMPL;
    }
    HRESULT BeginScene() override { return E_NOTIMPL; }
    HRESULT EndScene() override { return E_NOTIMPL; }
    HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return E_NOTIMPL; }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return E_NOTIMPL; }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override { return E_NOTIMPL; }
    HRESULT SetViewport(const D3DVIEWPORT9*) override { return E_NOTIMPL; }
    HRESULT GetViewport(D3DVIEWPORT9*) override { return E_NOTIMPL; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return E_NOTIMPL; }
    HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return E_NOTIMPL; }
    HRESULT GetTexture(DWORD, IDirect3DBaseTexture9**) override { return E_NOTIMPL; }
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return E_NOTIMPL; }
    HRESULT GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD*) override { return E_NOTIMPL; }
    HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override { return E_NOTIMPL; }
    HRESULT SetScissorRect(const RECT*) override { return E_NOTIMPL; }
    HRESULT GetScissorRect(RECT*) override { return E_NOTIMPL; }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return E_NOTIMPL; }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE, INT, UINT, UINT, UINT, UINT) override { return E_NOTIMPL; }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override { return E_NOTIMPL; }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, UINT, UINT, UINT, const void*, D3DFORMAT, const void*,
                                   UINT) override {
        return E_NOTIMPL;
    }
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9*, IDirect3DVertexDeclaration9**) override {
        return E_NOTIMPL;
    }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9*) override { return E_NOTIMPL; }
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9**) override { return E_NOTIMPL; }
    HRESULT SetFVF(DWORD) override { return E_NOTIMPL; }
    HRESULT GetFVF(DWORD*) override { return E_NOTIMPL; }
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9*, UINT, UINT) override { return E_NOTIMPL; }
    HRESULT GetStreamSource(UINT, IDirect3DVertexBuffer9**, UINT*, UINT*) override { return E_NOTIMPL; }
    HRESULT SetIndices(IDirect3DIndexBuffer9*) override { return E_NOTIMPL; }
    HRESULT GetIndices(IDirect3DIndexBuffer9**) override { return E_NOTIMPL; }
};

// A display mode at 60 Hz.
inline D3DDISPLAYMODE Mode(UINT width, UINT height, D3DFORMAT format, UINT refresh = 60) {
    // D3DDISPLAYMODE's aggregate order is Width, Height, RefreshRate, Format, so refresh goes
    // third.
    return D3DDISPLAYMODE{width, height, refresh, format};
}
