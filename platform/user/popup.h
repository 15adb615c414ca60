#pragma once
// Pop-up windows: the menus and drop-down lists the layer opens over the window they belong to.
#include "platform/winuser.h"

namespace platform::user {

// A hidden pop-up window of the class, owned by `owner`'s top-level window, at `screenRect`,
// opening from `anchor`: the screen rectangle of the control it drops from, or an empty one at the
// point a menu opens at, against which the desktop may place it (Wayland). It is never activated,
// and the window it belongs to keeps the keyboard focus; shown, it holds the mouse and keys as a
// menu does, and hears WM_CANCELMODE when the desktop dismisses it (a click on another program).
HWND CreatePopup(DWORD exStyle, LPCSTR className, DWORD style, const RECT& screenRect, const RECT& anchor, HWND owner);

}  // namespace platform::user
