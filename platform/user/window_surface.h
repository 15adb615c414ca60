#pragma once
// What Direct3D needs of a window: the surface it renders into, and full-screen control.
#include <functional>

#include "backend/backend.h"
#include "platform/winuser.h"

namespace platform::user {

struct WindowSurface {
    backend::Surface* surface;  // the top-level's surface (a child renders into its top-level's)
    RECT client;                // the client area in the surface's pixels, top-left origin
    bool minimized;
    int display;                // backend display index of the monitor the window is on
};
bool GetWindowSurface(HWND window, WindowSurface* out);

// Switches the display to the mode and puts the window over the whole display, topmost, without
// asking the window (no WM_WINDOWPOSCHANGING). false when the mode cannot be set.
bool EnterFullScreen(HWND window, int display, const backend::DisplayMode& mode);
// Returns the display the window holds to its desktop mode.
void LeaveFullScreen(HWND window);
struct Window;
// A top-level window without a caption or sizing frame that covers a monitor is full screen on
// it, as the desktop takes such a window (its panels go under it); a device's window is made one
// by EnterFullScreen. Called when the window's rectangle or frame may have changed.
void FollowCoveredMonitor(Window* w);

enum class SurfaceEvent { Minimized, Restored, DisplayLost, DisplayChanged, Destroyed };
// Hears about windows being minimized, restored, losing their display, full screen on a display
// that changed place or size, or being destroyed.
// Returns a token for RemoveSurfaceListener.
int AddSurfaceListener(std::function<void(HWND window, SurfaceEvent event)> listener);
void RemoveSurfaceListener(int token);

// Monitor handles and backend display indices, the same from every function (-1/null when none).
HMONITOR MonitorOfDisplay(int display);
int DisplayOfMonitor(HMONITOR monitor);

}  // namespace platform::user
