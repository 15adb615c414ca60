/*
 * Registers the host window class, whose procedure forwards to the host, then makes the windows
 * the run mode needs. Preview makes one borderless child filling the given parent, full screen
 * makes one top-level window per monitor, and test makes one framed window. Configure and password
 * change make none. The first window made becomes mainWindow, and the result is S_OK only when one
 * exists. Preview and test also take that window's client area as the render and device
 * rectangles.
 */
#include <cstdio>

#include "host/saver_host.h"

HRESULT SaverHost::CreateSaverWindows() {
    WNDCLASSA windowClass{};
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = ForwardWindowMessage;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(HostIds::kIcon));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = HostNames::kWindowClass;
    RegisterClassA(&windowClass);  // a class left from an earlier registration serves as well

    switch (mode) {
        case SaverMode::Preview: {
            // The handle comes from the command line: only a real window can be a parent.
            if (!parentWindow || !IsWindow(parentWindow)) {
                // Prints the message and leaves the switch without making a window.
                std::fputs("oceliva: the preview window was not found (/p takes its id in decimal, as "
                           "\"xwininfo -int\" prints it)\n",
                           stderr);
                break;
            }
            RECT rect{};
            GetClientRect(parentWindow, &rect);
            const DWORD style = WS_CHILD | WS_VISIBLE;
            // The style has no frame, so the rectangle keeps the parent's client size from 0,0 and
            // the child covers the whole client area.
            AdjustWindowRect(&rect, style, FALSE);
            mainWindow = CreateWindowExA(0, HostNames::kWindowClass, windowTitle, style, rect.left, rect.top,
                                         rect.right - rect.left, rect.bottom - rect.top, parentWindow, nullptr,
                                         instance, this);
            monitors[0].window = mainWindow;
            break;
        }
        case SaverMode::FullScreen:
            // After the first window, mainWindow is non-null, so every later monitor window is
            // created with the first one as its parent.
            mainWindow = nullptr;
            for (UINT i = 0; i < monitorCount; ++i) {
                MonitorSlot& slot = monitors[i];
                if (!slot.monitor) continue;
                const RECT& r = slot.screenRect;
                HWND window = CreateWindowExA(0, HostNames::kWindowClass, windowTitle, fullScreenStyle, r.left, r.top,
                                              r.right - r.left, r.bottom - r.top, mainWindow, nullptr, instance, this);
                // Stops at the first window that cannot be made; windows already made stay
                // recorded in their slots.
                if (!window) return E_FAIL;
                slot.window = window;
                if (!mainWindow) mainWindow = window;
            }
            break;
        case SaverMode::Test: {
            RECT rect{TestWindow::kLeft, TestWindow::kTop, TestWindow::kRight, TestWindow::kBottom};
            // The constants give the client area, and the rectangle grows by the frame so the
            // client keeps exactly that size.
            AdjustWindowRect(&rect, windowedStyle, FALSE);
            mainWindow = CreateWindowExA(0, HostNames::kWindowClass, windowTitle, windowedStyle, rect.left, rect.top,
                                         rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance,
                                         this);
            monitors[0].window = mainWindow;
            break;
        }
        case SaverMode::Configure:
        case SaverMode::ChangePassword:
            break;
    }

    // Full-screen mode leaves renderRect and deviceRect as they were.
    if (mainWindow && (mode == SaverMode::Preview || mode == SaverMode::Test)) {
        GetClientRect(mainWindow, &renderRect);
        deviceRect = renderRect;
    }
    return mainWindow ? S_OK : E_FAIL;
}
