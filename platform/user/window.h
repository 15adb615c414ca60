#pragma once
// The window record and the helpers every part of the window system shares.
#include <cstdint>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "gdi/canvas.h"
#include "gdi/region.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"

namespace platform::user {

struct Window {
    WNDCLASSA cls{};                 // a copy of the class (names point into className)
    std::string className, text;
    WNDPROC proc = nullptr;
    DWORD style = 0, exStyle = 0;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0, userData = 0;
    std::vector<LONG_PTR> extra;     // cbWndExtra bytes, as pointer-sized slots
    Window* parent = nullptr;        // child windows only
    Window* owner = nullptr;         // owned top-level windows
    std::vector<Window*> children;   // in z-order, top first
    RECT rect{};                     // screen coordinates; for children the parent's client coordinates
    RECT restoreRect{};              // kept while minimized
    bool visible = false, minimized = false, enabled = true, topmost = false, destroying = false;
    gdi::Region update;              // client coordinates
    bool erasePending = false;
    HMENU systemMenu = nullptr;
    HICON icon = nullptr;
    // Top-level windows only: the drawable and the GDI canvas over the whole window rectangle.
    backend::Surface* surface = nullptr;
    gdi::Canvas canvas;
    unsigned texture = 0;            // the canvas on the GPU
    bool textureStale = true;        // the texture is older than the canvas
    bool framePending = false;       // the frame was redrawn and not shown yet
    bool deviceDrew = false;         // the last present came from a device, not from GDI
    unsigned long foreignParent = 0; // a child made inside another program's window
    int fullScreenDisplay = -1;
    RECT refused{};                  // from outside, held by X against the procedure's answer: followed, not asked again
    bool popup = false;              // a menu or drop-down list (CreatePopup): never activated
};

Window* FromHandle(HWND handle);  // null unless a live window of ours
inline HWND Handle(Window* w) { return reinterpret_cast<HWND>(w); }
const std::vector<Window*>& TopLevelWindows();  // z-order, top first
Window* TopLevelOf(Window* w);
// The window that stands for the program (SIGTERM/SIGINT close it): the first top-level window made.
Window* MainWindow();

// Frame thickness and caption of a style: left, top (caption included), right, bottom.
RECT FrameInsets(DWORD style, DWORD exStyle);
bool HasCaption(DWORD style);
// The frame and caption the window draws itself: its style's, or none for a top-level window whose
// frame the compositor draws (Wayland's server-side decorations).
RECT OwnFrameInsets(const Window* w);
// The client area relative to the window rectangle's top-left.
RECT ClientInWindow(const Window* w);
// The window's position inside its top-level window's canvas.
POINT OffsetInTopLevel(const Window* w);
RECT ScreenRect(const Window* w);      // window rectangle on the screen
RECT ClientScreenRect(const Window* w);

LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
// Sends to the window only when it still exists; the result when it does not.
LRESULT SendIfAlive(HWND w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT dead = 0);

// Painting state (paint.cpp): invalidates the whole client area, repaints the frame.
void InvalidateAll(Window* w, bool erase);
void RedrawFrame(Window* w);
// A DC on the window's client area (or whole window), clipped to it and off its visible
// children; FreeWindowDC releases it without showing what was drawn.
HDC MakeWindowDC(Window* w, bool wholeWindow);
void FreeWindowDC(HDC dc);
// Shows dirty canvases (idle time, EndPaint, ReleaseDC).
void FlushCanvas(Window* topLevel);
void FlushAllCanvases();

// Listeners of window.cpp's surface events (Direct3D).
void NotifySurface(Window* w, int event);

// The window tree (window.cpp).
Window* NewWindow();
void RegisterTopLevel(Window* w);
void Unlink(Window* w);  // no longer a window; freed once no call can hold it
void CollectDestroyed();  // frees the unlinked windows when no window procedure is running
const WNDCLASSA* FindClass(LPCSTR name);
// The classes of the layer's own windows (menus, message boxes), registered on first use.
void RegisterLayerClass(LPCSTR name, WNDPROC proc, UINT style);
BOOL SetPosition(Window* w, HWND after, int x, int y, int cx, int cy, UINT flags);
// After X reported a move or size of the window's surface (windowpos.cpp).
void FollowSurface(Window* w);
void SetMinimized(Window* w, bool minimized);
Window*& ActiveWindowRef();
Window*& FocusWindowRef();
void ActivateWindow(Window* w);
// Puts the windows `owner` owns that show directly over it on the screen, as they are in the
// z-order (after its own surface was raised or mapped).
void RaiseOwnedWindows(Window* owner);
// Whoever restacked our windows (a window manager, another client), owned ones go back over their
// owner, where Windows always keeps them (the backend's restack hook).
void FollowRestack(const std::vector<backend::Surface*>& topFirst);
// A top-level window's surface is topmost: the window is, or its owner (the backend's topmost query).
bool SurfaceTopmost(backend::Surface* surface);
// The keyboard gone from our windows (the backend's focus-lost hook): unclaimed, it comes back to
// the active window, which keeps it on Windows; taken by another client, or left with nobody by a
// window manager, the program has no active window any more.
void FollowKeyboardLoss(bool unclaimed);
// A press on a window its modal one disabled brings that one forward with the keyboard: the
// enabled window it owns highest in the z-order, as Windows activates its last active popup.
void ActivatePopupOf(Window* owner);

}  // namespace platform::user
