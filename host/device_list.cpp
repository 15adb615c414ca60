/*
 * Builds the host's adapter list and checks device settings for it. For each adapter, up to the
 * limit, it gathers display modes in the desktop format and three fixed formats, drops small and
 * repeated ones, and sorts them. Then, for each device type (HAL, SW, and REF when allowed), it
 * tests every gathered format for device type, vertex-processing behaviour and depth format. Only
 * modes whose format passed go into that type's slot. `FindBehavior` and
 * `ChooseDepthStencilFormat` serve both the list and `CheckWindowedFormat`, which repeats the
 * checks for a windowed back buffer on an adapter's current device type.
 */
#include "host/device_list.h"

#include <cstdlib>
#include <new>

#include "host/saver_host.h"

namespace {

constexpr D3DFORMAT kEnumeratedFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5};

struct DepthCandidate {
    D3DFORMAT format;
    UINT depthBits;
    UINT stencilBits;
};
// The candidates are tried in this order and the first that fits wins. For example, with 16 depth
// and 1 stencil bit required, D16 lacks stencil, D15S1 lacks depth and D24X8 lacks stencil, so
// D24S8 is chosen if the device accepts it.
constexpr DepthCandidate kDepthCandidates[] = {
    {D3DFMT_D16, 16, 0},   {D3DFMT_D15S1, 15, 1},  {D3DFMT_D24X8, 24, 0},
    {D3DFMT_D24S8, 24, 8}, {D3DFMT_D24X4S4, 24, 4}, {D3DFMT_D32, 32, 0},
};

bool IsSixteenBit(D3DFORMAT format) {
    return format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
}

// Refresh rate is ignored, so modes that differ only in refresh rate count as one.
bool SameMode(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
    return a.Width == b.Width && a.Height == b.Height && a.Format == b.Format;
}

}  // namespace

// Comparisons return −1 or 1 instead of subtracting, so unsigned widths and heights cannot wrap.
int CompareDisplayModes(const void* first, const void* second) {
    const auto& a = *static_cast<const D3DDISPLAYMODE*>(first);
    const auto& b = *static_cast<const D3DDISPLAYMODE*>(second);
    if (a.Width != b.Width) return a.Width < b.Width ? -1 : 1;
    if (a.Height != b.Height) return a.Height < b.Height ? -1 : 1;
    const int formatA = static_cast<int>(a.Format);
    const int formatB = static_cast<int>(b.Format);
    if (formatA != formatB) return formatA > formatB ? -1 : 1;
    return 0;
}

// Tries behaviours from most hardware to least, and the first one that `AcceptDeviceBehavior`
// takes wins. `*behavior` is written even when this returns false, and then holds the software
// flag.
bool SaverHost::FindBehavior(D3DCAPS9* caps, D3DFORMAT backBuffer, DWORD* behavior) {
    if (caps->DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
        if (caps->DevCaps & D3DDEVCAPS_PUREDEVICE) {
            *behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
            if (SUCCEEDED(AcceptDeviceBehavior(caps, *behavior, backBuffer))) return true;
        }
        *behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING;
        if (SUCCEEDED(AcceptDeviceBehavior(caps, *behavior, backBuffer))) return true;
        *behavior = D3DCREATE_MIXED_VERTEXPROCESSING;
        if (SUCCEEDED(AcceptDeviceBehavior(caps, *behavior, backBuffer))) return true;
    }
    *behavior = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    return SUCCEEDED(AcceptDeviceBehavior(caps, *behavior, backBuffer));
}

HRESULT SaverHost::BuildDeviceList() {
    const UINT available = direct3D->GetAdapterCount();
    for (UINT a = 0; a < available && adapterCount < HostLimits::kAdapters; ++a) {
        // On allocation failure the function returns at once. Adapters already filled stay
        // counted, and this one is never stored.
        AdapterSlot* adapter = new (std::nothrow) AdapterSlot{};
        if (!adapter) return E_OUTOFMEMORY;
        adapters[adapterCount] = adapter;
        direct3D->GetAdapterIdentifier(a, 0, &adapter->identifier);
        direct3D->GetAdapterDisplayMode(a, &adapter->desktopMode);
        adapter->deviceTypeCount = 0;
        adapter->currentDeviceType = 0;
        adapter->leaveBlack = 0;
        adapter->monitorIndex = -1;

        // Links the adapter and the host's monitor entry both ways. Without a match,
        // `monitorIndex` stays −1.
        if (HMONITOR monitor = direct3D->GetAdapterMonitor(a)) {
            for (UINT m = 0; m < monitorCount; ++m) {
                if (monitors[m].monitor == monitor) {
                    monitors[m].adapterIndex = static_cast<INT>(a);
                    adapter->monitorIndex = static_cast<INT>(m);
                    break;
                }
            }
        }

        D3DDISPLAYMODE modes[HostLimits::kRetainedModes];
        UINT modeCount = 0;
        D3DFORMAT formats[HostLimits::kAdapterFormats];
        UINT formatCount = 0;
        // The desktop format always takes index 0, so `passes[0]` below reflects the desktop
        // format.
        formats[formatCount++] = adapter->desktopMode.Format;
        for (D3DFORMAT format : kEnumeratedFormats) {
            const UINT offered = direct3D->GetAdapterModeCount(a, format);
            for (UINT j = 0; j < offered; ++j) {
                D3DDISPLAYMODE mode{};
                if (FAILED(direct3D->EnumAdapterModes(a, format, j, &mode))) continue;
                mode.Format = format;
                if (mode.Width < HostLimits::kMinModeWidth || mode.Height < HostLimits::kMinModeHeight) continue;
                bool known = false;
                for (UINT k = 0; k < modeCount && !known; ++k) known = SameMode(modes[k], mode);
                if (known || modeCount >= HostLimits::kRetainedModes) continue;
                modes[modeCount++] = mode;
                bool listed = false;
                for (UINT k = 0; k < formatCount && !listed; ++k) listed = formats[k] == format;
                // A fixed format joins the format list only once one of its modes is kept.
                if (!listed && formatCount < HostLimits::kAdapterFormats) formats[formatCount++] = format;
            }
        }
        std::qsort(modes, modeCount, sizeof modes[0], CompareDisplayModes);

        const D3DDEVTYPE types[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF};
        const UINT typeTotal = allowReference ? 3 : 2;
        for (UINT t = 0; t < typeTotal; ++t) {
            // The slot at `deviceTypeCount` is reset for every type, but the count moves on only
            // when the type gets modes. A type left without modes is overwritten by the next one.
            DeviceTypeSlot& slot = adapter->deviceTypes[adapter->deviceTypeCount];
            slot = DeviceTypeSlot{};
            slot.deviceType = types[t];
            direct3D->GetDeviceCaps(a, slot.deviceType, &slot.caps);

            bool passes[HostLimits::kAdapterFormats] = {};
            DWORD behavior[HostLimits::kAdapterFormats] = {};
            D3DFORMAT depth[HostLimits::kAdapterFormats] = {};
            for (UINT f = 0; f < formatCount; ++f) {
                if (FAILED(direct3D->CheckDeviceType(a, slot.deviceType, formats[f], formats[f], FALSE))) continue;
                // These flags are set as soon as the format passes the device-type check, even if
                // behaviour or depth checks fail afterwards.
                if (slot.deviceType == D3DDEVTYPE_SW) adapter->hasSoftware = 1;
                if (slot.deviceType == D3DDEVTYPE_HAL) adapter->hasHal = 1;
                if (!FindBehavior(&slot.caps, formats[f], &behavior[f])) continue;
                if (multithreaded) behavior[f] |= D3DCREATE_MULTITHREADED;
                if (useDepthBuffer && !ChooseDepthStencilFormat(a, slot.deviceType, formats[f], &depth[f])) continue;
                passes[f] = true;
            }

            // Modes are taken in sorted order, so the slot's list stays sorted. Each mode matches
            // at most one format in the list.
            for (UINT m = 0; m < modeCount; ++m) {
                for (UINT f = 0; f < formatCount; ++f) {
                    if (!passes[f] || modes[m].Format != formats[f] || slot.modeCount >= HostLimits::kModeSlots)
                        continue;
                    slot.modes[slot.modeCount++] = DisplayModeEntry{modes[m].Width, modes[m].Height, modes[m].Format,
                                                                    behavior[f], depth[f]};
                }
            }

            // The first 16-bit 640 x 480 mode, else the last 640 x 480 mode, else the first.
            for (UINT i = 0; i < slot.modeCount; ++i) {
                // `currentMode` starts at 0 from the reset. Each 640 × 480 match overwrites it,
                // and the loop stops at the first 16-bit match.
                if (slot.modes[i].width != 640 || slot.modes[i].height != 480) continue;
                slot.currentMode = i;
                if (IsSixteenBit(slot.modes[i].format)) break;
            }
            slot.windowedCapable = passes[0];

            if (slot.modeCount > 0) {
                ++adapter->deviceTypeCount;
                if (slot.deviceType == D3DDEVTYPE_SW) adapter->hasSoftwareModes = 1;
                if (slot.deviceType == D3DDEVTYPE_HAL) adapter->hasHalModes = 1;
            }
        }
        ++adapterCount;
    }
    return S_OK;
}

// The adapter format serves as both display and render-target format in both checks.
bool SaverHost::ChooseDepthStencilFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                         D3DFORMAT* depthStencil) {
    for (const DepthCandidate& candidate : kDepthCandidates) {
        if (minDepthBits > candidate.depthBits || minStencilBits > candidate.stencilBits) continue;
        if (FAILED(direct3D->CheckDeviceFormat(adapter, type, adapterFormat, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                               candidate.format)))
            continue;
        if (FAILED(direct3D->CheckDepthStencilMatch(adapter, type, adapterFormat, adapterFormat, candidate.format)))
            continue;
        *depthStencil = candidate.format;
        return true;
    }
    return false;
}

// Works on the adapter's current device type with a windowed check. It returns `CheckDeviceType`'s
// own error code, and `E_FAIL` for the later checks. Behaviour flags and depth format are written
// into `choice`.
HRESULT SaverHost::CheckWindowedFormat(UINT adapter, BackBufferChoice* choice) {
    if (adapter >= adapterCount) return E_FAIL;
    AdapterSlot& slot = *adapters[adapter];
    if (slot.currentDeviceType >= HostLimits::kDeviceTypes) return E_FAIL;
    DeviceTypeSlot& type = slot.deviceTypes[slot.currentDeviceType];

    const HRESULT check = direct3D->CheckDeviceType(adapter, type.deviceType, choice->adapterFormat,
                                                    choice->backBufferFormat, TRUE);
    if (FAILED(check)) return check;
    if (!FindBehavior(&type.caps, choice->backBufferFormat, &choice->behaviorFlags)) return E_FAIL;
    if (multithreaded) choice->behaviorFlags |= D3DCREATE_MULTITHREADED;
    if (useDepthBuffer &&
        !ChooseDepthStencilFormat(adapter, type.deviceType, choice->backBufferFormat, &choice->depthStencilFormat))
        return E_FAIL;
    return S_OK;
}
