/*
 * Formats each output unit's two status strings. The device text joins the device type, the
 * vertex-processing kind and, for HAL units, the adapter description. The frame text shows a frame
 * rate measured over windows of more than a second, the main window's client size, the display bit
 * depth and, when a depth buffer is used, the current mode's depth format. Every string is written
 * with bounded copy and append into fixed buffers.
 */
#include "host/device_text.h"

#include <cstdio>
#include <cstring>

#include "host/query_timer.h"
#include "host/saver_host.h"

namespace {

const char* DeviceTypeWord(D3DDEVTYPE type) {
    switch (type) {
        case D3DDEVTYPE_HAL: return "HAL";
        case D3DDEVTYPE_REF: return "REF";
        case D3DDEVTYPE_SW: return "SW";
        default: return "";
    }
}

// Pure is tested first, because a pure set of flags also carries the hardware bit. Device types
// other than HAL are labelled "simulated", except for software processing.
const char* VertexProcessingWords(DWORD flags, bool hardwareDevice) {
    if ((flags & D3DCREATE_HARDWARE_VERTEXPROCESSING) && (flags & D3DCREATE_PUREDEVICE))
        return hardwareDevice ? " (pure hw vp)" : " (simulated pure hw vp)";
    if (flags & D3DCREATE_HARDWARE_VERTEXPROCESSING) return hardwareDevice ? " (hw vp)" : " (simulated hw vp)";
    if (flags & D3DCREATE_MIXED_VERTEXPROCESSING) return hardwareDevice ? " (mixed vp)" : " (simulated mixed vp)";
    if (flags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) return " (sw vp)";
    return "";
}

const char* DepthSuffix(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_D16: return " (D16)";
        case D3DFMT_D15S1: return " (D15S1)";
        case D3DFMT_D24X8: return " (D24X8)";
        case D3DFMT_D24S8: return " (D24S8)";
        case D3DFMT_D24X4S4: return " (D24X4S4)";
        case D3DFMT_D32: return " (D32)";
        default: return "";
    }
}

}  // namespace

void SaverHost::RefreshDeviceText() {
    for (UINT i = 0; i < unitCount; ++i) {
        OutputUnit& unit = units[i];
        const bool hardware = unit.deviceType == D3DDEVTYPE_HAL;
        CopyStringBounded(unit.deviceText, DeviceTypeWord(unit.deviceType), sizeof unit.deviceText);
        AppendStringBounded(unit.deviceText, sizeof unit.deviceText, VertexProcessingWords(unit.behaviorFlags, hardware));
        // The adapter description is added only for HAL units whose adapter index is in range.
        if (hardware && unit.adapterIndex < adapterCount) {
            char description[512];
            CopyStringBounded(description, adapters[unit.adapterIndex]->identifier.Description, sizeof description);
            AppendStringBounded(unit.deviceText, sizeof unit.deviceText, ": ");
            AppendStringBounded(unit.deviceText, sizeof unit.deviceText, description);
        }
    }
}

// Called once a frame. It only counts frames until more than a second has passed, then rates them.
// For example, 75 frames over 1.25 s gives 60 fps. The negated test also returns when the gap is
// NaN.
void SaverHost::RefreshFrameRateText() {
    const double now = QueryTimer(TimerCommand::GetAbsoluteTime);
    ++frameCount;
    if (!(now - lastFrameRateUpdate > 1.0)) return;

    framesPerSecond = static_cast<float>(frameCount / (now - lastFrameRateUpdate));
    frameCount = 0;
    lastFrameRateUpdate = now;

    for (UINT i = 0; i < unitCount; ++i) {
        OutputUnit& unit = units[i];
        D3DDISPLAYMODE displayMode{};
        if (direct3D) direct3D->GetAdapterDisplayMode(unit.adapterIndex, &displayMode);
        RECT client{};
        GetClientRect(mainWindow, &client);
        // X8R8G8B8 is shown as 32 bits and every other format as 16. All units show the client
        // size of the same main window.
        std::snprintf(unit.frameText, sizeof unit.frameText, "%.02f fps (%dx%dx%d)",
                      static_cast<double>(framesPerSecond), static_cast<int>(client.right - client.left),
                      static_cast<int>(client.bottom - client.top), displayMode.Format == D3DFMT_X8R8G8B8 ? 32 : 16);
        if (useDepthBuffer && unit.adapterIndex < adapterCount) {
            const AdapterSlot& adapter = *adapters[unit.adapterIndex];
            // Both indexes are checked against their counts before the depth format of the current
            // mode is read.
            if (adapter.currentDeviceType < adapter.deviceTypeCount) {
                const DeviceTypeSlot& type = adapter.deviceTypes[adapter.currentDeviceType];
                if (type.currentMode < type.modeCount)
                    AppendStringBounded(unit.frameText, sizeof unit.frameText,
                                  DepthSuffix(type.modes[type.currentMode].depthStencilFormat));
            }
        }
    }
}
