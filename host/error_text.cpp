/*
 * Maps a failure code to a string-table text through a fixed lookup table; the error box and the
 * error message box both use it.
 */
#include "host/saver_host.h"

namespace {

// One row of the error-text table: a failure code and its string-table text.
struct ErrorStringEntry {
    HRESULT hresult;
    UINT stringId;
};

constexpr UINT kUnspecifiedText = 2100;

constexpr ErrorStringEntry kErrorStrings[] = {
    {E_FAIL, 2100},
    {SaverError::NoDirect3D, 2101},
    {SaverError::InitFailed, 2102},
    {SaverError::CreateDeviceFailed, 2103},
    {SaverError::NoCompatibleDevices, 2104},
    {SaverError::NoHardwareDevice, 2105},
    {SaverError::HardwareLacksFeature, 2106},
    {SaverError::HardwareLacksFeatureAtDesktop, 2107},
    {SaverError::MediaNotFound, 2108},
    {SaverError::ResetFailed, 2109},
    {E_OUTOFMEMORY, 2110},
    {D3DERR_OUTOFVIDEOMEMORY, 2111},
    {SaverError::NoPreview, 2112},
};

}  // namespace

BOOL SaverHost::GetErrorText(HRESULT code, char* buffer, int capacity) {
    UINT stringId = kUnspecifiedText;
    for (const ErrorStringEntry& entry : kErrorStrings) {
        if (entry.hresult == code) {
            stringId = entry.stringId;
            break;
        }
    }
    LoadStringA(GetModuleHandleA(nullptr), stringId, buffer, capacity);
    // Returns TRUE only for a listed code with its own text. E_FAIL maps to the fallback id, so it
    // returns FALSE just like an unlisted code.
    return stringId != kUnspecifiedText;
}

HRESULT SaverHost::ShowError(HRESULT code) {
    char text[512];
    // Starts empty so that a failed string load still shows a terminated text.
    text[0] = '\0';
    GetErrorText(code, text, sizeof text);
    MessageBoxA(mainWindow, text, windowTitle, MB_ICONERROR);
    return code;
}
