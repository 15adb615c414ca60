/*
 * Maps the backend's attached, non-mirroring displays to Direct3D 9 adapters and answers the
 * IDirect3D9 queries for them. Adapter numbers are rebuilt from the backend display list on every
 * call through DisplayOf, so each query sees the list as it is at that moment. Format questions
 * are answered by the helpers in formats.h, device caps come from the GL limits and the test
 * faults, and CreateDevice hands the whole job to Device::Create. Direct3DCreate9 is the entry
 * point that makes the object, refusing when the SDK version, a test fault, the backend or the
 * current GL version rules it out.
 */
#include "d3d9/direct3d.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "backend/backend.h"
#include "d3d9/device.h"
#include "d3d9/faults.h"
#include "d3d9/formats.h"
#include "d3d9/gl_state.h"
#include "user/window_surface.h"

namespace platform::d3d9 {
namespace {

// The adapters: displays that are part of the desktop and not mirrors of another.
std::vector<int> AdapterDisplays() {
    // Adapter numbers are positions in this list, not display indices: with displays {attached,
    // mirroring, attached}, adapter 0 is display 0, adapter 1 is display 2, and there are two
    // adapters.
    std::vector<int> out;
    const auto& displays = backend::Displays();
    for (size_t i = 0; i < displays.size(); ++i)
        if (displays[i].attached && !displays[i].mirroring) out.push_back(static_cast<int>(i));
    return out;
}

const backend::Display* DisplayOfAdapter(UINT adapter) {
    int d = Direct3D::DisplayOf(adapter);
    // Null for an out-of-range adapter; callers check it before reading the display.
    return d < 0 ? nullptr : &backend::Displays()[static_cast<size_t>(d)];
}

// FNV-1a over the text, twice with different bases: the same adapter gets the same GUID on every run.
GUID StableGuid(const std::string& text) {
    // Each pass XORs in a byte and multiplies by the FNV prime; the same text with the same base
    // always gives the same value.
    auto hash = [&](unsigned long long h) {
        for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
        return h;
    };
    const unsigned long long a = hash(0xcbf29ce484222325ULL), b = hash(0x84222325cbf29ce4ULL);
    GUID g;
    // The first hash fills Data1 to Data3 and the second fills Data4; a few fixed bits are then
    // forced into Data3 and Data4[0].
    g.Data1 = static_cast<DWORD>(a >> 32);
    g.Data2 = static_cast<WORD>(a >> 16);
    g.Data3 = static_cast<WORD>((a & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<BYTE>(b >> (8 * i));
    g.Data4[0] = static_cast<BYTE>((g.Data4[0] & 0x3F) | 0x80);
    return g;
}

// snprintf truncates text longer than the field and always ends it with a terminator, so
// fixed-size identifier fields never overflow.
void CopyText(char* target, size_t size, const std::string& text) { std::snprintf(target, size, "%s", text.c_str()); }

}  // namespace

int Direct3D::DisplayOf(UINT adapter) {
    std::vector<int> displays = AdapterDisplays();
    // Any adapter at or past the adapter count gives -1, which the callers turn into
    // D3DERR_INVALIDCALL or a null result.
    return adapter < displays.size() ? displays[adapter] : -1;
}

HRESULT Direct3D::CheckType(UINT adapter, D3DDEVTYPE type) {
    // A bad adapter is D3DERR_INVALIDCALL, while a known adapter with an unsupported type is
    // D3DERR_NOTAVAILABLE.
    if (DisplayOf(adapter) < 0) return D3DERR_INVALIDCALL;
    if (type == D3DDEVTYPE_HAL || (type == D3DDEVTYPE_SW && softwareRegistered_)) return D3D_OK;
    return D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::RegisterSoftwareDevice(void* initializeFunction) {
    // Only a non-null function is accepted; it is never called, and registering just lets
    // D3DDEVTYPE_SW pass CheckType on this object.
    if (!initializeFunction) return D3DERR_INVALIDCALL;
    softwareRegistered_ = true;  // drawn by the same GL renderer
    return D3D_OK;
}

UINT Direct3D::GetAdapterCount() { return static_cast<UINT>(AdapterDisplays().size()); }

HRESULT Direct3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) {
    const backend::Display* d = DisplayOfAdapter(adapter);
    if (!d || !identifier) return D3DERR_INVALIDCALL;
    // The structure is zeroed first, so every field not set below reads as zero.
    std::memset(identifier, 0, sizeof(*identifier));
    std::string description = d->deviceString;
    // The GL renderer string is only available once a context is current; before that the
    // display's own device string describes the adapter.
    if (SDL_GL_GetCurrentContext())
        if (const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) description = renderer;
    CopyText(identifier->Driver, sizeof(identifier->Driver), "oceliva-gl33");
    CopyText(identifier->Description, sizeof(identifier->Description), description);
    CopyText(identifier->DeviceName, sizeof(identifier->DeviceName), d->deviceName);
    // The GUID depends only on the display's name and description, so an adapter keeps the same
    // identifier across runs as long as those stay the same.
    identifier->DeviceIdentifier = StableGuid(d->deviceName + '\n' + d->deviceString);
    return D3D_OK;
}

UINT Direct3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
    const backend::Display* d = DisplayOfAdapter(adapter);
    // Every display format gets the same mode list, so the count is the display's mode count for
    // any of them and 0 for any other format or an unknown adapter.
    return d && IsDisplayFormat(format) ? static_cast<UINT>(d->modes.size()) : 0;
}

HRESULT Direct3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) {
    const backend::Display* d = DisplayOfAdapter(adapter);
    if (!d || !out || !IsDisplayFormat(format) || mode >= d->modes.size()) return D3DERR_INVALIDCALL;
    const backend::DisplayMode& m = d->modes[mode];
    *out = {static_cast<UINT>(m.width), static_cast<UINT>(m.height), static_cast<UINT>(m.refreshRate), format};
    return D3D_OK;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) {
    const backend::Display* d = DisplayOfAdapter(adapter);
    if (!d || !out) return D3DERR_INVALIDCALL;
    // The current size is taken from the display's desktop rectangle, not from its mode list.
    const UINT w = static_cast<UINT>(d->rect.right - d->rect.left), h = static_cast<UINT>(d->rect.bottom - d->rect.top);
    UINT refresh = static_cast<UINT>(d->desktopMode.refreshRate);
    // The refresh rate comes from the first listed mode of the desktop size. For example, with a
    // 1920x1080 desktop and 1920x1080 at 60 listed first, 60 is reported; with no mode of that
    // size, the desktop mode's rate is used.
    for (const backend::DisplayMode& m : d->modes)
        if (static_cast<UINT>(m.width) == w && static_cast<UINT>(m.height) == h) {
            refresh = static_cast<UINT>(m.refreshRate);
            break;
        }
    *out = {w, h, refresh, kDesktopFormat};
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                  BOOL windowed) {
    HRESULT hr = CheckType(adapter, type);
    if (FAILED(hr)) return hr;
    if (!IsDisplayFormat(adapterFormat)) return D3DERR_NOTAVAILABLE;
    // Windowed, D3DFMT_UNKNOWN is accepted as well as any back-buffer format, since presenting
    // converts to the window's format.
    if (windowed) return backBufferFormat == D3DFMT_UNKNOWN || IsBackBufferFormat(backBufferFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    // Full screen: the back buffer is the display's format, or that format with alpha.
    const bool matches = backBufferFormat == adapterFormat ||
                         (adapterFormat == D3DFMT_X8R8G8B8 && backBufferFormat == D3DFMT_A8R8G8B8) ||
                         (adapterFormat == D3DFMT_X1R5G5B5 && backBufferFormat == D3DFMT_A1R5G5B5);
    // For example, adapter X8R8G8B8 with back buffer A8R8G8B8 passes, but adapter R5G6B5 with back
    // buffer A8R8G8B8 does not.
    return matches ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
    HRESULT hr = CheckType(adapter, type);
    if (FAILED(hr)) return hr;
    if (!IsDisplayFormat(adapterFormat)) return D3DERR_NOTAVAILABLE;
    bool supported = false;
    // Usage flags are tested before the resource type: a depth-stencil request can only pass as a
    // surface in a depth format, and a render target only as a surface in a back-buffer format.
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        supported = resourceType == D3DRTYPE_SURFACE && IsDepthFormat(checkFormat);
    else if (usage & D3DUSAGE_RENDERTARGET)
        supported = resourceType == D3DRTYPE_SURFACE && IsBackBufferFormat(checkFormat);
    else if (resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_SURFACE)
        supported = TextureFormat(checkFormat).bytesPerPixel != 0;
    else if (resourceType == D3DRTYPE_VERTEXBUFFER)
        supported = checkFormat == D3DFMT_VERTEXDATA;
    else if (resourceType == D3DRTYPE_INDEXBUFFER)
        supported = checkFormat == D3DFMT_INDEX16 || checkFormat == D3DFMT_INDEX32;
    // Resource types not listed above, such as volumes or cube textures, fall through as
    // unsupported.
    return supported ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                         D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
    HRESULT hr = CheckType(adapter, type);
    if (FAILED(hr)) return hr;
    // Any depth format of the layer goes with any render target (their sizes are independent in GL).
    return IsBackBufferFormat(adapterFormat) && IsBackBufferFormat(renderTargetFormat) &&
                   IsDepthFormat(depthStencilFormat)
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
    // The caps pointer is checked before the adapter, so a null pointer is D3DERR_INVALIDCALL even
    // for a bad adapter.
    if (!caps) return D3DERR_INVALIDCALL;
    HRESULT hr = CheckType(adapter, type);
    if (FAILED(hr)) return hr;
    // Before a context is current, these limits are the conservative defaults of GlLimits, so the
    // texture and point sizes reported can be smaller than the hardware's.
    const GlLimits& limits = Limits();
    const Faults& faults = CurrentFaults();
    *caps = {};
    caps->DeviceType = type;
    caps->AdapterOrdinal = adapter;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps->DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
                    D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2EX |
                    D3DDEVCAPS_HWRASTERIZATION;
    // Only the HAL type claims hardware transform and lighting and a pure device; the software
    // type gets the rest of the same caps.
    if (type == D3DDEVTYPE_HAL) caps->DevCaps |= D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    caps->PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                              D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP;
    caps->ZCmpCaps = 0xFF;
    caps->SrcBlendCaps = caps->DestBlendCaps = 0x7FF;  // ZERO through SRCALPHASAT
    caps->TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    caps->TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                              D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    caps->TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                               D3DPTADDRESSCAPS_BORDER;
    caps->MaxTextureWidth = caps->MaxTextureHeight = static_cast<DWORD>(limits.maxTextureSize);
    caps->MaxPointSize = limits.maxPointSize;
    caps->MaxPrimitiveCount = 0xFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->MaxStreams = kStreamCount;
    caps->MaxStreamStride = 255;
    // A non-zero test fault replaces the shader versions; zero reports 3.0 for both.
    caps->VertexShaderVersion = faults.vertexShaderVersion ? faults.vertexShaderVersion : D3DVS_VERSION(3, 0);
    caps->MaxVertexShaderConst = 256;
    caps->PixelShaderVersion = faults.pixelShaderVersion ? faults.pixelShaderVersion : D3DPS_VERSION(3, 0);
    caps->MaxSimultaneousTextures = kTextureStages;
    return D3D_OK;
}

HMONITOR Direct3D::GetAdapterMonitor(UINT adapter) {
    int d = DisplayOf(adapter);
    // Uses the backend display index, not the adapter number, to find the monitor.
    return d < 0 ? nullptr : user::MonitorOfDisplay(d);
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                               D3DPRESENT_PARAMETERS* presentParameters, IDirect3DDevice9** device) {
    return Device::Create(this, adapter, type, focusWindow, behaviorFlags, presentParameters, device);
}

}  // namespace platform::d3d9

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    using namespace platform;
    // Fails with null on a wrong SDK version, a test fault asking for failure, or a backend that
    // cannot start.
    if (sdkVersion != D3D_SDK_VERSION || d3d9::CurrentFaults().failCreate || !backend::Init()) return nullptr;
    // Without a context yet, the first window will make one; CreateDevice fails if it cannot.
    if (SDL_GL_GetCurrentContext() && epoxy_gl_version() < 33) return nullptr;
    return new d3d9::Direct3D;
}
