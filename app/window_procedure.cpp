#include "app/app_constants.h"
#include "app/saver_app.h"
#include "app/settings_sheet.h"
#include "app/window_sizing.h"
#include "host/query_timer.h"

// Pauses do not nest: one resume after any number of pauses lets the loop render again.
void SaverApp::Pause() {
    active = 0;
    QueryTimer(TimerCommand::Stop);
}

void SaverApp::Resume() {
    QueryTimer(TimerCommand::Start);
    active = 1;
}

LRESULT SaverApp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (mode == SaverMode::Preview) return SaverHost::HandleMessage(window, message, wParam, lParam);

    // While the Windows 9x password guards a full-screen run, nothing may turn it into the test
    // window, which ends without asking.
    const bool mayLeaveFullScreen = verifyPassword == nullptr;
    switch (message) {
        case WM_CREATE:
            if (mode == SaverMode::Test && !platformIsWin9x) ExtendSystemMenu(window);
            // The pair is kept for the main window, the first one made.
            if (!mainWindow || window == mainWindow) {
                GetWindowRect(window, &acceptedWindowRect);
                pendingWindowRect = acceptedWindowRect;
                windowRectsSet = 1;
            }
            break;
        case WM_SIZE:
            if (wParam == SIZE_MINIMIZED)
                Pause();
            else
                Resume();
            break;
        case WM_NCLBUTTONDOWN:
        case WM_ENTERMENULOOP:
            Pause();
            break;
        case WM_NCLBUTTONUP:
        case WM_EXITMENULOOP:
        case WM_CAPTURECHANGED:
            Resume();
            break;
        case WM_PAINT:
            Paint(window);
            break;
        case WM_WINDOWPOSCHANGING:
            // Other full-screen windows stay over their own monitors, where the host put them.
            if (window != mainWindow || !windowRectsSet) break;
            ForceWindowPosition(reinterpret_cast<WINDOWPOS*>(lParam));
            return 0;
        case WM_SYSCOMMAND:
            if (wParam == app::kMenuSettings) PostMessageA(window, WM_COMMAND, app::kCmdSettings, 0);
            if (wParam == app::kMenuAlwaysOnTop) PostMessageA(window, WM_COMMAND, app::kCmdAlwaysOnTop, 0);
            break;
        case WM_COMMAND:
            RunCommand(LOWORD(wParam));
            break;
        case WM_MOUSEMOVE:
            // Counted before the base counts this message's position.
            if (mouseMoveCount >= app::kMouseMovesToExit && mode == SaverMode::FullScreen &&
                settings.exitOnMouse == 1)
                Interrupt();
            break;
        case WM_LBUTTONDBLCLK:
            if (!mayLeaveFullScreen) break;
            Pause();
            ToggleWindowed();
            Resume();
            break;
        case WM_ENTERSIZEMOVE:
            sizeMoveActive = 1;
            Pause();
            break;
        case WM_SIZING:
            TrackSizing(wParam, *reinterpret_cast<const RECT*>(lParam));
            break;
        case WM_MOVING: {
            const RECT previous = pendingWindowRect;
            pendingWindowRect = *reinterpret_cast<const RECT*>(lParam);
            DrawOutline(previous);
            break;
        }
        case WM_EXITSIZEMOVE:
            EndDrag();
            return 0;
        default:
            break;
    }
    return SaverHost::HandleMessage(window, message, wParam, lParam);
}

void SaverApp::RunCommand(WORD command) {
    const bool mayLeaveFullScreen = verifyPassword == nullptr;
    switch (command) {
        case app::kCmdSettings:
        case app::kCmdSettingsLower:
            if (mayLeaveFullScreen) RunSettingsCommand();
            break;
        case app::kCmdExit:
            Pause();
            Interrupt();
            Resume();
            break;
        case app::kCmdFrameRate:
        case app::kCmdFrameRateLower:
            showFrameRate = !showFrameRate;
            break;
        case app::kCmdToggleWindowed:
        case app::kCmdToggleWindowedLower:
            if (!mayLeaveFullScreen) break;
            Pause();
            ToggleWindowed();
            Resume();
            break;
        case app::kCmdAlwaysOnTop:
            ToggleAlwaysOnTop();
            break;
        case app::kCmdHelp:
            showHelp = !showHelp;
            break;
        default:
            break;
    }
}

// A full-screen run changes to the test window for the settings and back afterwards; the switch
// completes inside the sheet's own message loop.
void SaverApp::RunSettingsCommand() {
    Pause();
    const uint32_t jellyfishBefore = settings.jellyfishCount;
    particleCountBeforeSettings = settings.particleCount;
    if (mode == SaverMode::FullScreen) {
        switchedForSettings = 1;
        ToggleWindowed();
    }
    ShowSettingsSheet(mainWindow, 0);

    if (device) {
        if (settings.jellyfishCount != jellyfishBefore)
            SetJellyfishCount(static_cast<int32_t>(jellyfishBefore), static_cast<int32_t>(settings.jellyfishCount));
        // Every particle is born again, and the buffer holds none of them until the next step.
        if (settings.particleCount != particleCountBeforeSettings && particles) {
            particles->Resize(device, settings.particleCount);
            sceneAdvanced = false;
        }
    }

    if (adapterCount > 0 && adapters[0]) {
        const AdapterSlot& adapter = *adapters[0];
        newDisplayPreference = {adapter.preferredWidth, adapter.preferredHeight, adapter.preferredFormat};
        if (adapter.preferredWidth && adapter.preferredHeight && adapter.preferredFormat)
            displayPreferenceChanged = 1;
    }
    if (switchedForSettings) {
        ToggleWindowed();
        switchedForSettings = 0;
    }
    Resume();
}

void SaverApp::ToggleAlwaysOnTop() {
    if (platformIsWin9x) return;
    alwaysOnTop = !alwaysOnTop;
    CheckMenuItem(GetSystemMenu(mainWindow, FALSE), app::kMenuAlwaysOnTop,
                  MF_BYCOMMAND | (alwaysOnTop ? MF_CHECKED : MF_UNCHECKED));
    SetWindowPos(mainWindow, alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void SaverApp::ExtendSystemMenu(HWND window) {
    HMENU menu = GetSystemMenu(window, FALSE);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, app::kMenuSettings, app::kMenuSettingsText);
    AppendMenuA(menu, MF_STRING, app::kMenuAlwaysOnTop, app::kMenuAlwaysOnTopText);
    systemMenuExtended = 1;
}

// Black until the scene exists (and while a shader message box is up), else one frame.
void SaverApp::Paint(HWND window) {
    if (errorMode || !device) return;
    if (paintBlack) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(window, &paint);
        return;
    }
    // Bodies or particles not stepped since they were made would show piled on one point: the
    // next frame shows them in place instead.
    if (!sceneAdvanced) return;
    RenderScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

// The window moves or changes size only when a drag ends or a switch completes; every other
// attempt is turned back to the accepted rectangle. The flags keep their meaning.
void SaverApp::ForceWindowPosition(WINDOWPOS* position) {
    if (acceptNextPosition) {
        acceptedWindowRect = pendingWindowRect;
        acceptNextPosition = 0;
    }
    position->x = acceptedWindowRect.left;
    position->y = acceptedWindowRect.top;
    position->cx = acceptedWindowRect.right - acceptedWindowRect.left;
    position->cy = acceptedWindowRect.bottom - acceptedWindowRect.top;
}

void SaverApp::TrackSizing(WPARAM edge, const RECT& drag) {
    const RECT previous = pendingWindowRect;
    pendingWindowRect = SizeToAspect(edge, drag, systemMetrics[0], minWindowWidth, minWindowHeight);
    DrawOutline(previous);
}

// Drawn twice in this mix mode a rectangle restores the screen, so drawing the previous outline
// again erases it.
void SaverApp::DrawOutline(const RECT& previous) {
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!dc) return;
    SetBkMode(dc, OPAQUE);
    SetROP2(dc, R2_NOTXORPEN);
    HPEN pen = CreatePen(PS_SOLID, app::kOutlineWidth, app::kOutlineColour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    if (sizeMoveActive && !firstOutline) Rectangle(dc, previous.left, previous.top, previous.right, previous.bottom);
    firstOutline = 0;
    Rectangle(dc, pendingWindowRect.left, pendingWindowRect.top, pendingWindowRect.right, pendingWindowRect.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteDC(dc);
}

void SaverApp::EndDrag() {
    sizeMoveActive = 0;
    firstOutline = 1;
    acceptNextPosition = 1;
    const RECT& r = pendingWindowRect;
    SetWindowPos(mainWindow, alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, r.left, r.top, r.right - r.left,
                 r.bottom - r.top, SWP_FRAMECHANGED);
    acceptedWindowRect = pendingWindowRect;
    // Every window repaints, which takes the last outline off the screen.
    InvalidateRect(nullptr, nullptr, FALSE);
    ResizeDevice();
    Resume();
}
