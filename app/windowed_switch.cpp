/*
 * Switches the current output unit between full screen and the test window, and rebuilds the
 * device after a size change. ToggleWindowed only rewrites the present parameters, the window
 * style and the pending rectangle, then posts WM_EXITSIZEMOVE. EndDrag in the window procedure
 * then applies that rectangle and calls ResizeDevice, which resets the device with those
 * parameters. The full-screen back-buffer size and format are saved when leaving full screen. On
 * return they are restored, or replaced by a display preference chosen in the settings sheet.
 */
#include "app/saver_app.h"

// The mode, the present parameters and the style change at once; the rectangle, the topmost
// state and the device reset follow when the posted WM_EXITSIZEMOVE is handled. The host's count
// of mouse positions is left as it is.
HRESULT SaverApp::ToggleWindowed() {
    // This is a reference, so the edits land in the same parameters that ResizeDevice later passes
    // to Reset.
    D3DPRESENT_PARAMETERS& params = units[currentUnit].presentParams;
    if (mode == SaverMode::FullScreen) {
        mode = SaverMode::Test;
        // The full-screen mode is kept here because the windowed parameters overwrite the format
        // with the desktop's.
        savedBackBufferWidth = params.BackBufferWidth;
        savedBackBufferHeight = params.BackBufferHeight;
        savedBackBufferFormat = params.BackBufferFormat;
        params.Windowed = TRUE;
        windowed = 1;
        params.SwapEffect = windowedSwapEffect;
        params.BackBufferFormat = desktopFormat;
        SetWindowLongA(mainWindow, GWL_STYLE, static_cast<LONG>(windowedStyle));
        if (!systemMenuExtended && !platformIsWin9x) ExtendSystemMenu(mainWindow);
        // Without the pending rectangle and the posted message, ForceWindowPosition would keep
        // turning the window back to its old rectangle.
        pendingWindowRect = windowedRect;
        PostMessageA(mainWindow, WM_EXITSIZEMOVE, 0, 0);
    } else if (mode == SaverMode::Test) {
        mode = SaverMode::FullScreen;
        params.Windowed = FALSE;
        windowed = 0;
        params.SwapEffect = fullScreenSwapEffect;
        bool sized = false;
        // A preference from the settings sheet is used once and then cleared. Otherwise the saved
        // mode applies only when all three saved values are nonzero; if any is zero, the current
        // parameters stay.
        if (displayPreferenceChanged) {
            savedBackBufferWidth = newDisplayPreference.width;
            savedBackBufferHeight = newDisplayPreference.height;
            savedBackBufferFormat = newDisplayPreference.format;
            displayPreferenceChanged = 0;
            sized = true;
        } else {
            sized = savedBackBufferWidth && savedBackBufferHeight && savedBackBufferFormat;
        }
        if (sized) {
            params.BackBufferWidth = savedBackBufferWidth;
            params.BackBufferHeight = savedBackBufferHeight;
            params.BackBufferFormat = savedBackBufferFormat;
            // The full-screen rectangle keeps its origin and takes the mode's size; for example,
            // left 0 and width 1280 give right 1280.
            fullScreenRect.right = fullScreenRect.left + static_cast<LONG>(savedBackBufferWidth);
            fullScreenRect.bottom = fullScreenRect.top + static_cast<LONG>(savedBackBufferHeight);
        }
        // This is read before the style changes, so the next switch back to the test window
        // reopens at the same place and size.
        GetWindowRect(mainWindow, &windowedRect);
        SetWindowLongA(mainWindow, GWL_STYLE, static_cast<LONG>(fullScreenStyle));
        pendingWindowRect = fullScreenRect;
        PostMessageA(mainWindow, WM_EXITSIZEMOVE, 0, 0);
    }
    return S_OK;
}

// The unit's restored flag stays truthful, so the host's recovery calls OnDeviceLost only when due.
HRESULT SaverApp::ResizeDevice() {
    if (!device) return S_OK;
    OutputUnit& unit = units[currentUnit];
    // Only the test window's back buffer follows its client area; full screen keeps the size set
    // by ToggleWindowed.
    if (mode == SaverMode::Test) {
        RECT client;
        GetClientRect(mainWindow, &client);
        // A zero size would make the projection infinite.
        unit.presentParams.BackBufferWidth = client.right > client.left ? UINT(client.right - client.left) : 1;
        unit.presentParams.BackBufferHeight = client.bottom > client.top ? UINT(client.bottom - client.top) : 1;
    }
    // Resources are released before Reset. The flag is cleared first, so a failed Reset returns
    // with objectsRestored still 0.
    OnDeviceLost();
    unit.objectsRestored = 0;
    const HRESULT reset = device->Reset(&unit.presentParams);
    if (FAILED(reset)) return reset;

    IDirect3DSurface9* backBuffer = nullptr;
    // If the back buffer cannot be fetched, backBufferDesc keeps its previous contents.
    if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        backBuffer->GetDesc(&backBufferDesc);
        backBuffer->Release();
    }
    const HRESULT restored = RestoreDeviceResources();
    if (FAILED(restored)) {
        // A partial restore is released again, and the flag stays 0 for the host's recovery.
        OnDeviceLost();
        return restored;
    }
    unit.objectsRestored = 1;
    return S_OK;
}
