#pragma once
// The non-client area drawn by the layer: caption, frame, minimize box, system-menu button;
// the hit test and the modal move/size loop.
#include "user/window.h"

namespace platform::user {

constexpr int kCaptionHeight = 19;   // SM_CYCAPTION, the 1-pixel line under the caption included
constexpr int kSizingFrame = 4;      // SM_CXFRAME
constexpr int kFixedFrame = 3;       // SM_CXDLGFRAME
constexpr int kBorder = 1;           // SM_CXBORDER

void DrawNonClient(Window* w);
LRESULT HitTest(Window* w, POINT screen);
// The caption buttons in window coordinates.
RECT SystemMenuButton(const Window* w);
RECT MinimizeButton(const Window* w);
RECT CloseButton(const Window* w);
// Hands the window's icon (its largest image) to the window manager; top-level windows only.
void UpdateSurfaceIcon(Window* w);
// The modal move (HTCAPTION) or size (HTLEFT..HTBOTTOMRIGHT) loop, from a press at `start`.
// A keyboard loop (chosen from the system menu) runs until Enter, Esc or a click: arrows move
// the window, or the edge the first arrow picks when sizing starts without one (HTNOWHERE).
void RunMoveSizeLoop(Window* w, LRESULT hit, POINT start, bool keyboard);
// A press on the minimize (HTMINBUTTON) or close (HTCLOSE) box: tracks it until release and
// sends the command when released over it.
void TrackCaptionButton(Window* w, LRESULT button);
// Where a compositor sizes windows (Wayland), a top-level window with a sizing frame is one it may
// size, no smaller than WM_GETMINMAXINFO's least size; called as the frame may have changed.
void FollowSizingFrame(Window* w);
// The size the compositor proposes for such a window, if one waits, goes to the window procedure as
// the size loop's proposals do (WM_ENTERSIZEMOVE, WM_SIZING with the edge dragged, WM_EXITSIZEMOVE),
// and the window takes what it answers; false when none waits.
bool FollowCompositorSize(Window* w);

}  // namespace platform::user
