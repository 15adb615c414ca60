/*
 * Chooses Direct3D adapters and display modes and creates one device per output unit. In full
 * screen each monitor whose adapter can render gets a unit; otherwise a single windowed unit goes
 * on the best adapter. CreateOutputUnits drives the process: it calls FindBestAdapter, then
 * CreateFullScreenUnit or CreateWindowedUnit, then resizes the monitor windows and creates each
 * unit's resources. Full-screen creation retries through StepDownDisplayMode until a device is
 * accepted or no smaller mode remains. Failures do not stop the run: they enter error mode and
 * drop the unit.
 */
#include "host/multi_monitor.h"
#include "host/saver_host.h"

namespace {

bool IsThirtyTwoBit(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8; }

bool IsSixteenBit(D3DFORMAT format) {
    return format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5 ||
           format == D3DFMT_A4R4G4B4 || format == D3DFMT_X4R4G4B4;
}

// The smallest height other than 400, with a 16-bit format preferred at that height.
UINT ChooseSoftwareMode(const DeviceTypeSlot& type) {
    INT choice = -1;
    for (UINT i = 0; i < type.modeCount; ++i) {
        const DisplayModeEntry& entry = type.modes[i];
        // For example, with modes 640x480 X8R8G8B8 then 640x480 R5G6B5, the second replaces the
        // first because the held mode is not 16-bit. When no height other than 400 exists, index 0
        // is returned.
        if (entry.height == 400) continue;
        if (choice < 0 || entry.height < type.modes[choice].height ||
            (entry.height == type.modes[choice].height && !IsSixteenBit(type.modes[choice].format)))
            choice = static_cast<INT>(i);
    }
    return choice < 0 ? 0 : static_cast<UINT>(choice);
}

// The desktop's size, in 32 bits when that size offers it.
UINT ChooseDesktopMode(const DeviceTypeSlot& type, const D3DDISPLAYMODE& desktop) {
    INT choice = -1;
    for (UINT i = 0; i < type.modeCount; ++i) {
        const DisplayModeEntry& entry = type.modes[i];
        if (entry.width != desktop.Width || entry.height != desktop.Height) continue;
        // The first mode of the desktop size is held until a 32-bit one appears; when no mode has
        // that size, index 0 is returned.
        if (choice < 0) choice = static_cast<INT>(i);
        if (IsThirtyTwoBit(entry.format)) {
            choice = static_cast<INT>(i);
            break;
        }
    }
    return choice < 0 ? 0 : static_cast<UINT>(choice);
}

// One back buffer, no multisampling, presented at the display's refresh.
D3DPRESENT_PARAMETERS PresentParameters(UINT width, UINT height, D3DFORMAT format, D3DSWAPEFFECT swapEffect,
                                        HWND window, BOOL windowed, BOOL depthBuffer, D3DFORMAT depthFormat) {
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = format;
    params.BackBufferCount = 1;
    params.MultiSampleType = D3DMULTISAMPLE_NONE;
    params.MultiSampleQuality = 0;
    params.SwapEffect = swapEffect;
    params.hDeviceWindow = window;
    params.Windowed = windowed;
    params.EnableAutoDepthStencil = depthBuffer;
    params.AutoDepthStencilFormat = depthFormat;
    params.Flags = 0;
    params.FullScreen_RefreshRateInHz = D3DPRESENT_RATE_DEFAULT;
    // INTERVAL_ONE makes each Present wait for one vertical retrace.
    params.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    return params;
}

}  // namespace

HRESULT SaverHost::CreateOutputUnits() {
    if (mode == SaverMode::FullScreen) {
        windowed = 0;
        // With oneScreenOnly, every adapter is left black except the best one.
        if (oneScreenOnly) {
            for (UINT a = 0; a < adapterCount; ++a) adapters[a]->leaveBlack = 1;
            INT best;
            if (!FindBestAdapter(&best))
                EnterErrorMode(SaverError::NoCompatibleDevices);
            else
                adapters[best]->leaveBlack = 0;
        }
        for (UINT m = 0; m < monitorCount; ++m) {
            const INT a = monitors[m].adapterIndex;
            if (a < 0 || static_cast<UINT>(a) >= adapterCount) continue;
            AdapterSlot& adapter = *adapters[a];
            // With hardware disabled, no software modes and the reference device not allowed,
            // nothing can render, so the adapter stays black.
            if (adapter.disableHardware && !adapter.hasSoftwareModes && !allowReference) adapter.leaveBlack = 1;
            // The adapter's deviceWindow becomes this monitor's window; the unit slot is claimed
            // before creation and given back on failure.
            if (adapter.leaveBlack || adapter.deviceTypeCount == 0 || unitCount >= HostLimits::kUnits) continue;
            adapter.deviceWindow = monitors[m].window;
            OutputUnit& unit = units[unitCount];
            unit = OutputUnit{};
            ++unitCount;
            unit.adapterIndex = static_cast<UINT>(a);
            if (FAILED(CreateFullScreenUnit(&unit))) {
                --unitCount;
                EnterErrorMode(SaverError::CreateDeviceFailed);
            }
        }
    } else {
        windowed = 1;
        // A windowed or preview unit renders into the main window's client area.
        GetClientRect(mainWindow, &renderRect);
        deviceRect = renderRect;
        INT best;
        if (!FindBestAdapter(&best))
            EnterErrorMode(SaverError::CreateDeviceFailed);
        else
            adapters[best]->deviceWindow = mainWindow;
        // best is read only when FindBestAdapter succeeded, because errorMode is set otherwise.
        if (!errorMode && unitCount < HostLimits::kUnits) {
            OutputUnit& unit = units[unitCount];
            unit = OutputUnit{};
            ++unitCount;
            unit.adapterIndex = static_cast<UINT>(best);
            if (FAILED(CreateWindowedUnit(&unit))) {
                --unitCount;
                EnterErrorMode(mode == SaverMode::Preview ? SaverError::NoPreview : SaverError::CreateDeviceFailed);
            }
        }
    }

    // The full-screen devices may have changed the display modes: take the monitors' new sizes.
    for (UINT m = 0; m < monitorCount; ++m) {
        MonitorSlot& slot = monitors[m];
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (MultiMonitor().getMonitorInfo(slot.monitor, &info)) slot.screenRect = info.rcMonitor;
        if (mode == SaverMode::FullScreen && slot.window) {
            const RECT& r = slot.screenRect;
            SetWindowPos(slot.window, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_FRAMECHANGED);
        }
    }

    // renderRect is the union of the monitors in use. For example, 0,0,1920,1080 and
    // 1920,0,3200,1024 give 0,0,3200,1080; the starting empty rectangle adds nothing.
    if (mode == SaverMode::FullScreen) {
        RECT all{};
        for (UINT u = 0; u < unitCount; ++u) {
            if (units[u].monitorIndex < monitorCount)
                UnionRect(&all, &all, &monitors[units[u].monitorIndex].screenRect);
        }
        renderRect = all;
    }

    if (!errorMode) {
        // Resources are made only after every device exists and no step has failed.
        for (UINT u = 0; u < unitCount; ++u) CreateUnitResources(u);
        RefreshDeviceText();
    }

    // Mouse moves counted during setup are discarded.
    mouseMoveCount = 0;
    return S_OK;
}

bool SaverHost::FindBestAdapter(INT* adapter) {
    INT software = -1;
    // Monitor order decides. The first adapter with HAL modes wins at once; otherwise the last one
    // with software modes is used. When neither exists, the result is -1 and false.
    for (UINT m = 0; m < monitorCount; ++m) {
        const INT a = monitors[m].adapterIndex;
        if (a < 0 || static_cast<UINT>(a) >= adapterCount) continue;
        if (adapters[a]->hasHalModes) {
            *adapter = a;
            return true;
        }
        if (adapters[a]->hasSoftwareModes) software = a;
    }
    *adapter = software;
    return software != -1;
}

HRESULT SaverHost::CreateFullScreenUnit(OutputUnit* unit) {
    const UINT a = unit->adapterIndex;
    if (a >= adapterCount || adapters[a]->deviceTypeCount == 0) return E_FAIL;
    AdapterSlot& adapter = *adapters[a];

    INT taken = -1;
    bool tookSoftware = false;
    // A HAL type wins at once unless hardware is disabled. Otherwise a software type is taken, and
    // a reference type only when allowed and no software type came before it; a later software
    // type replaces an earlier reference choice.
    for (UINT t = 0; t < adapter.deviceTypeCount; ++t) {
        const D3DDEVTYPE type = adapter.deviceTypes[t].deviceType;
        if (type == D3DDEVTYPE_HAL && !adapter.disableHardware) {
            taken = static_cast<INT>(t);
            break;
        }
        if (type == D3DDEVTYPE_SW) {
            taken = static_cast<INT>(t);
            tookSoftware = true;
        } else if (type == D3DDEVTYPE_REF && allowReference && !tookSoftware) {
            taken = static_cast<INT>(t);
        }
    }
    // The SaverError value is returned as the HRESULT.
    if (taken < 0) return SaverError::NoHardwareDevice;
    adapter.currentDeviceType = static_cast<UINT>(taken);
    DeviceTypeSlot& type = adapter.deviceTypes[taken];

    // A stored preference that no entry matches falls back to the automatic choice.
    bool preferred = false;
    // A preferredWidth of 0 means no preference is stored.
    if (adapter.preferredWidth != 0) {
        for (UINT i = 0; i < type.modeCount && !preferred; ++i) {
            const DisplayModeEntry& entry = type.modes[i];
            if (entry.width == adapter.preferredWidth && entry.height == adapter.preferredHeight &&
                entry.format == adapter.preferredFormat) {
                type.currentMode = i;
                preferred = true;
            }
        }
    }
    if (!preferred) {
        type.currentMode = type.deviceType == D3DDEVTYPE_SW ? ChooseSoftwareMode(type)
                                                            : ChooseDesktopMode(type, adapter.desktopMode);
    }

    bool steppedDown = false;
    HRESULT result;
    // Each attempt rebuilds the present parameters from the current mode; a device that
    // AcceptCreatedDevice refuses is released before the next step down.
    for (;;) {
        const DisplayModeEntry& entry = type.modes[type.currentMode];
        D3DPRESENT_PARAMETERS& params = unit->presentParams;
        params = PresentParameters(entry.width, entry.height, entry.format, fullScreenSwapEffect,
                                   adapter.deviceWindow, FALSE, useDepthBuffer, entry.depthStencilFormat);
        unit->deviceType = type.deviceType;
        unit->behaviorFlags = entry.behaviorFlags;
        unit->monitorIndex = static_cast<UINT>(adapter.monitorIndex);

        result = direct3D->CreateDevice(a, type.deviceType, mainWindow, entry.behaviorFlags, &params, &unit->device);
        if (SUCCEEDED(result)) {
            result = AcceptCreatedDevice(unit->device);
            if (SUCCEEDED(result)) break;
            unit->device->Release();
        }
        unit->device = nullptr;
        steppedDown = true;
        // When no smaller mode is left, the last failure is returned and the device stays null.
        if (!StepDownDisplayMode(&type)) return result;
    }

    // A mode is stored only when it was reached by stepping down and a registry path is set.
    if (steppedDown && registryPath[0] != '\0') RememberWorkingMode(&adapter, unit->presentParams);
    return result;
}

bool SaverHost::StepDownDisplayMode(DeviceTypeSlot* type) {
    // Returns false, with currentMode unchanged, when there is no valid current mode.
    if (type->modeCount == 0 || type->currentMode >= type->modeCount) return false;
    const DisplayModeEntry current = type->modes[type->currentMode];
    const UINT area0 = current.width * current.height;
    const bool current32 = IsThirtyTwoBit(current.format);

    INT best = -1;
    UINT bestArea = 0;
    bool best32 = false;
    for (UINT i = 0; i < type->modeCount; ++i) {
        if (i == type->currentMode) continue;
        const DisplayModeEntry& entry = type->modes[i];
        const bool entry32 = IsThirtyTwoBit(entry.format);
        // The same size in 16 bits comes first.
        if (current32 && !entry32 && entry.width == current.width && entry.height == current.height) {
            type->currentMode = i;
            return true;
        }
        const UINT area = entry.width * entry.height;
        if (area >= area0) continue;
        // Otherwise the largest smaller area wins, and any 32-bit entry replaces a best that is
        // not 32-bit. For example, from 1024x768 X8R8G8B8 with 800x600 R5G6B5 and 640x480
        // X8R8G8B8, 800x600 is taken first, then 640x480 replaces it.
        if (area > bestArea || (!best32 && entry32)) {
            best = static_cast<INT>(i);
            bestArea = area;
            best32 = entry32;
        }
    }
    if (best < 0) return false;
    type->currentMode = static_cast<UINT>(best);
    return true;
}

HRESULT SaverHost::CreateWindowedUnit(OutputUnit* unit) {
    const UINT a = unit->adapterIndex;
    if (a >= adapterCount) return E_FAIL;
    AdapterSlot& adapter = *adapters[a];

    INT taken = -1;
    bool tookSoftware = false;
    for (UINT t = 0; t < adapter.deviceTypeCount; ++t) {
        const DeviceTypeSlot& type = adapter.deviceTypes[t];
        // The preference matches full screen, but HAL and software types must be windowedCapable;
        // a reference type needs no such flag.
        if (type.deviceType == D3DDEVTYPE_HAL && type.windowedCapable && !adapter.disableHardware) {
            taken = static_cast<INT>(t);
            break;
        }
        if (type.deviceType == D3DDEVTYPE_SW && type.windowedCapable) {
            taken = static_cast<INT>(t);
            tookSoftware = true;
        } else if (type.deviceType == D3DDEVTYPE_REF && allowReference && !tookSoftware) {
            taken = static_cast<INT>(t);
        }
    }
    if (taken < 0) return SaverError::NoHardwareDevice;
    adapter.currentDeviceType = static_cast<UINT>(taken);
    const DeviceTypeSlot& type = adapter.deviceTypes[taken];

    const D3DFORMAT desktop = adapter.desktopMode.Format;
    // Back-buffer formats are tried in order, starting with the desktop's. The choice
    // CheckWindowedFormat accepts supplies the behavior flags and depth format used below.
    const D3DFORMAT candidates[] = {desktop, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5};
    BackBufferChoice choice{};
    bool found = false;
    for (D3DFORMAT candidate : candidates) {
        choice = BackBufferChoice{desktop, candidate, 0, D3DFMT_UNKNOWN};
        if (SUCCEEDED(CheckWindowedFormat(a, &choice))) {
            found = true;
            break;
        }
    }
    if (!found) return E_FAIL;

    // A back buffer of 0 x 0 takes the window's client size.
    D3DPRESENT_PARAMETERS& params = unit->presentParams;
    params = PresentParameters(0, 0, choice.backBufferFormat, windowedSwapEffect, adapter.deviceWindow, TRUE,
                               useDepthBuffer, choice.depthStencilFormat);
    unit->deviceType = type.deviceType;
    unit->behaviorFlags = choice.behaviorFlags;
    unit->monitorIndex = static_cast<UINT>(adapter.monitorIndex);

    const HRESULT result =
        direct3D->CreateDevice(a, type.deviceType, mainWindow, choice.behaviorFlags, &params, &unit->device);
    // On failure the unit's device is left null, so ReleaseUnit skips it.
    if (FAILED(result)) {
        unit->device = nullptr;
        return result;
    }
    return S_OK;
}
