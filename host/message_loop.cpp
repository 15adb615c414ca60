/*
 * Runs the saver's Win32 message loop, renders each frame across one or more Direct3D 9 output
 * units, and tears everything down when the saver ends. RunMessageLoop detects Windows 9x, may arm
 * the password check, and builds the scene and units. It then alternates between dispatching
 * messages and, on idle turns, either animating the error box or rendering. SelectUnit copies a
 * unit's device, rectangle and texts into the host's current-unit fields, so every per-unit
 * operation calls it first. Each unit's objectsCreated and objectsRestored flags decide which
 * teardown calls are due. Interrupt and WM_DESTROY both reach Shutdown, which posts the quit that
 * ends the loop.
 */
#include <cstdlib>
#include <cstring>

#include "host/device_text.h"
#include "host/query_timer.h"
#include "host/saver_host.h"
#include "host/system_module.h"

// Window procedure for the saver windows: a message that arrives before hostInstance is set gets
// default handling.
LRESULT CALLBACK ForwardWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hostInstance) return DefWindowProcA(window, message, wParam, lParam);
    return hostInstance->HandleMessage(window, message, wParam, lParam);
}

HRESULT SaverHost::RunMessageLoop() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    // isWin9x gates the password handling here and in Interrupt.
    isWin9x = version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;

    if (mode == SaverMode::FullScreen && isWin9x) ArmPasswordCheck();

    // In error mode no scene or devices are built, and the idle turns only animate the error box.
    if (!errorMode) {
        const HRESULT scene = InitScene();
        if (FAILED(scene)) return scene;
        CreateOutputUnits();
    }

    // Tells Windows a screen saver is running; Shutdown clears the flag again in full screen.
    if (mode == SaverMode::FullScreen) SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, TRUE, nullptr, 0);

    HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(HostIds::kAccelerators));

    MSG message{};
    message.message = WM_NULL;
    // PM_NOREMOVE consumes nothing; if WM_QUIT is already queued, the loop never starts.
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    bool lastWaitFailed = false;
    while (message.message != WM_QUIT) {
        BOOL got;
        // While active the loop polls, so frames render between messages; while inactive it blocks
        // in GetMessage until a message arrives.
        if (active) {
            got = PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
        } else {
            got = GetMessageA(&message, nullptr, 0, 0);
            // A failing wait leaves the record stale; dispatching it again would spin forever.
            if (got == -1) {
                // Two failed waits in a row end the loop; a single one is treated as an idle turn.
                if (lastWaitFailed) break;
                lastWaitFailed = true;
                got = FALSE;
            } else {
                lastWaitFailed = false;
            }
        }

        if (got) {
            // A matched accelerator has already been dispatched as a command, so it is not
            // translated and dispatched a second time.
            if (!(accelerators && mainWindow && TranslateAcceleratorA(mainWindow, accelerators, &message))) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        } else {
            // Error mode takes precedence over rendering, and an inactive host only sleeps.
            Sleep(HostIds::kIdleSleepMs);
            if (errorMode)
                AnimateErrorBox();
            else if (active)
                RenderFrame();
        }
    }
    // The loop reports S_OK whether it ended on WM_QUIT or on repeated wait failures.
    return S_OK;
}

// Arms the Windows 9x password check when the desktop settings ask for it. A flag that is
// there but cannot be read arms it too: the saver must not unlock on a malformed value.
void SaverHost::ArmPasswordCheck() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, HostNames::kDesktopKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    BYTE data[16] = {};
    DWORD type = 0;
    DWORD size = sizeof data;
    const LONG result = RegQueryValueExA(key, HostNames::kUsePasswordValue, nullptr, &type, data, &size);
    RegCloseKey(key);
    // A missing value means no password; a key that cannot be opened also returns without arming.
    if (result == ERROR_FILE_NOT_FOUND) return;

    bool usePassword = true;
    // A 4-byte DWORD or binary value is read as a number: bytes 01 00 00 00 give 1 and arm the
    // check, and all zeros disarm it.
    if (result == ERROR_SUCCESS && (type == REG_DWORD || type == REG_BINARY) && size == 4) {
        DWORD value;
        std::memcpy(&value, data, sizeof value);
        usePassword = value != 0;
    } else if (result == ERROR_SUCCESS && type == REG_SZ) {
        // The extra zeroed byte terminates the text even when all 16 bytes were filled, so strtoul
        // stays inside the buffer. Text "0" disarms the check; any other type or size leaves it
        // armed.
        char text[sizeof data + 1] = {};
        std::memcpy(text, data, size < sizeof data ? size : sizeof data);
        usePassword = std::strtoul(text, nullptr, 10) != 0;
    }
    if (!usePassword) return;

    // verifyPassword stays null if the module or its export is missing, and Interrupt then closes
    // the saver without asking.
    passwordLibrary = LoadSystemModule(HostNames::kPasswordModule);
    if (passwordLibrary) {
        verifyPassword = FindExport<VerifyPasswordProc>(passwordLibrary, HostNames::kVerifyPasswordExport);
    }
}

HRESULT SaverHost::RenderFrame() {
    // The timer is read once per frame, so every unit renders the same instant.
    appTime = QueryTimer(TimerCommand::GetAppTime);
    elapsedTime = QueryTimer(TimerCommand::GetElapsedTime);

    AdvanceScene();
    RefreshFrameRateText();

    // Each unit is selected first so that RenderScene and the resource calls act on that unit's
    // device.
    for (UINT unit = 0; unit < unitCount; ++unit) {
        SelectUnit(unit);
        OutputUnit& current = units[unit];
        if (!current.device) continue;

        const HRESULT level = current.device->TestCooperativeLevel();
        // All monitors show the same frame, so one lost device holds back every one.
        if (level == D3DERR_DEVICELOST) return S_OK;
        // The device is ready to be reset. In windowed mode the desktop mode is refreshed first,
        // then lost-state resources are dropped, the device is reset with its stored parameters,
        // and resources are restored. Any failure switches to error mode.
        if (level == D3DERR_DEVICENOTRESET) {
            if (windowed && current.adapterIndex < adapterCount)
                direct3D->GetAdapterDisplayMode(current.adapterIndex, &adapters[current.adapterIndex]->desktopMode);
            // OnDeviceLost runs only after a restore succeeded, pairing each restore with exactly
            // one release.
            if (current.objectsRestored) {
                OnDeviceLost();
                current.objectsRestored = 0;
            }
            if (FAILED(current.device->Reset(&current.presentParams))) {
                errorMode = 1;
            } else if (FAILED(RestoreDeviceResources())) {
                errorMode = 1;
            } else {
                current.objectsRestored = 1;
            }
        }
        // Once a unit fails here, the units after it are not rendered in this frame.
        if (!errorMode) RenderScene();
    }

    // Presenting is a second pass, run after every unit has rendered, so no monitor flips before
    // all have drawn; in error mode nothing is presented.
    if (errorMode) return S_OK;

    for (UINT unit = 0; unit < unitCount; ++unit) {
        if (!units[unit].device) continue;
        SelectUnit(unit);
        units[unit].device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    return S_OK;
}

void SaverHost::SelectUnit(UINT unit) {
    // An out-of-range unit number is ignored and the previous selection stays.
    if (unit >= HostLimits::kUnits) return;
    currentUnit = unit;
    OutputUnit& selected = units[unit];
    device = selected.device;
    // deviceRect follows the monitor only in full screen; windowed mode keeps the client rectangle
    // that CreateOutputUnits set.
    if (!windowed && selected.monitorIndex < monitorCount) deviceRect = monitors[selected.monitorIndex].screenRect;

    // When the back buffer cannot be fetched, backBufferDesc keeps the description of the
    // previously selected unit.
    if (device && !errorMode) {
        IDirect3DSurface9* backBuffer = nullptr;
        if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
            backBuffer->GetDesc(&backBufferDesc);
            backBuffer->Release();
        }
    }

    // The host's frameText becomes the unit's frame text followed by the back-buffer format name,
    // each copy bounded by the host buffer size.
    CopyStringBounded(deviceText, selected.deviceText, sizeof deviceText);
    CopyStringBounded(frameText, selected.frameText, sizeof frameText);
    CopyStringBounded(formatNameScratch, GetFormatName(selected.presentParams.BackBufferFormat, FALSE),
                      sizeof formatNameScratch);
    AppendStringBounded(frameText, sizeof frameText, formatNameScratch);

    OnUnitSelected(unit);
}

// Teardown runs in reverse order of setup: lost-state resources, then device resources, then the
// device. Each flag is cleared, so a second call on the same unit does nothing.
void SaverHost::ReleaseUnit(UINT unit) {
    SelectUnit(unit);
    OutputUnit& released = units[unit];
    if (released.objectsRestored) {
        OnDeviceLost();
        released.objectsRestored = 0;
    }
    if (released.objectsCreated) {
        DestroyDeviceResources();
        released.objectsCreated = 0;
    }
    if (released.device) {
        released.device->Release();
        released.device = nullptr;
        device = nullptr;
    }
}

void SaverHost::ReleaseAllDevices() {
    for (UINT unit = 0; unit < unitCount; ++unit) ReleaseUnit(unit);
    // Zeroing unitCount keeps later loops away from the released units.
    unitCount = 0;
    if (direct3D) {
        direct3D->Release();
        direct3D = nullptr;
    }
}

void SaverHost::CreateUnitResources(UINT unit) {
    SelectUnit(unit);
    OutputUnit& made = units[unit];
    // Failure enters error mode instead of being returned; the two flags record how far setup got,
    // for ReleaseUnit.
    if (FAILED(CreateDeviceResources())) {
        EnterErrorMode(SaverError::DeviceObjectsFailed);
        return;
    }
    made.objectsCreated = 1;
    // Restored only once created: restoring what failed to be made would touch missing objects.
    if (FAILED(RestoreDeviceResources())) {
        EnterErrorMode(SaverError::DeviceObjectsFailed);
        return;
    }
    made.objectsRestored = 1;
}

LRESULT SaverHost::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            // Shutdown posts WM_QUIT, which ends RunMessageLoop.
            Shutdown();
            break;
        case WM_PAINT:
            // Outside error mode, painting is left to DefWindowProc, because frames are drawn on
            // idle turns of the loop.
            if (errorMode) {
                PAINTSTRUCT paint;
                HDC dc = BeginPaint(window, &paint);
                PaintErrorBox(window, dc);
                EndPaint(window, &paint);
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            // Returning 1 tells Windows that a device window's background is already erased, so it
            // is not painted over; while a password check runs, erasing proceeds normally.
            if (!checkingPassword) {
                for (UINT unit = 0; unit < unitCount; ++unit) {
                    const UINT adapter = units[unit].adapterIndex;
                    if (adapter < adapterCount && adapters[adapter] && adapters[adapter]->deviceWindow == window)
                        return 1;
                }
            }
            break;
        case WM_SETCURSOR:
            // In full screen the cursor is hidden, except while the password dialog needs it.
            if (mode == SaverMode::FullScreen && !checkingPassword) {
                SetCursor(nullptr);
                return 1;
            }
            break;
        case WM_SYSCOMMAND:
            // In full screen, window switching, close and a new screen-saver start are swallowed.
            if (mode == SaverMode::FullScreen &&
                (wParam == SC_NEXTWINDOW || wParam == SC_PREVWINDOW || wParam == SC_CLOSE || wParam == SC_SCREENSAVE))
                return 0;
            break;
        case WM_TIMER:
            // The preview timer fires once: it clears previewWaiting and is killed.
            previewWaiting = 0;
            KillTimer(window, HostIds::kPreviewTimer);
            break;
        case WM_MOUSEMOVE:
            if (mode != SaverMode::Test) {
                // Coordinates are signed 16-bit, so positions on monitors left of or above the
                // primary keep their negative sign.
                const LONG x = static_cast<SHORT>(LOWORD(lParam));
                const LONG y = static_cast<SHORT>(HIWORD(lParam));
                // Only real position changes count; repeated messages at the same point do not
                // raise mouseMoveCount.
                if (x != lastMouseX || y != lastMouseY) {
                    lastMouseX = x;
                    lastMouseY = y;
                    ++mouseMoveCount;
                }
            }
            break;
        case WM_POWERBROADCAST:
            // On suspend the saver closes, unless a password check is armed.
            if (wParam == PBT_APMSUSPEND && !verifyPassword) Interrupt();
            break;
        case WM_USER:
            // WM_USER starts the one-shot preview timer.
            SetTimer(window, HostIds::kPreviewTimer, HostIds::kPreviewWaitMs, nullptr);
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Asks the Windows 9x password with the devices released and the desktop windows shown.
// A refused password brings the saver back with new devices.
bool SaverHost::PasswordAccepted() {
    // The devices are released before the dialog, and each device window is restored and then
    // shown maximised.
    for (UINT unit = 0; unit < unitCount; ++unit) ReleaseUnit(unit);
    for (UINT i = 0; i < adapterCount; ++i) {
        if (adapters[i]->deviceWindow) {
            ShowWindow(adapters[i]->deviceWindow, SW_RESTORE);
            ShowWindow(adapters[i]->deviceWindow, SW_SHOWMAXIMIZED);
        }
    }
    // checkingPassword keeps the cursor visible and background erasing normal, and stops Interrupt
    // from re-entering while the dialog runs.
    checkingPassword = 1;
    const BOOL accepted = verifyPassword(mainWindow);
    checkingPassword = 0;
    if (accepted) return true;

    // After a refusal the cursor is hidden again, the moves made during the dialog are discarded,
    // and each unit's device is recreated from its stored parameters.
    SetCursor(nullptr);
    mouseMoveCount = 0;
    for (UINT unit = 0; unit < unitCount; ++unit) {
        OutputUnit& remade = units[unit];
        if (!direct3D || FAILED(direct3D->CreateDevice(remade.adapterIndex, remade.deviceType, mainWindow,
                                                       remade.behaviorFlags, &remade.presentParams,
                                                       &remade.device))) {
            EnterErrorMode(SaverError::CreateDeviceFailed);
            // A unit whose device cannot be recreated is skipped; the others still get their
            // resources.
            continue;
        }
        CreateUnitResources(unit);
    }
    return false;
}

void SaverHost::Interrupt() {
    // Only test mode, or full screen outside a running password check, can be interrupted; every
    // other mode ignores the call.
    const bool interruptible =
        mode == SaverMode::Test || (mode == SaverMode::FullScreen && !checkingPassword);
    if (!interruptible) return;

    // On 9x with a check armed, a refused password keeps the saver running. An accepted one has
    // already released the units, so unitCount is zeroed before Shutdown.
    if (isWin9x && mode == SaverMode::FullScreen && verifyPassword) {
        if (!PasswordAccepted()) return;
        unitCount = 0;
    }
    Shutdown();
}

void SaverHost::Shutdown() {
    if (mode == SaverMode::FullScreen) SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, FALSE, nullptr, 0);
    ReleaseAllDevices();
    ShutdownScene();
    if (passwordLibrary) {
        FreeLibrary(passwordLibrary);
        passwordLibrary = nullptr;
    }
    PostQuitMessage(0);
}
