#pragma once
// The 4:3 rule of the test window: while an edge or corner is dragged, the window's width keeps
// to its height without the caption at 4:3 (the borders are not counted).
#include "platform/windows.h"

// The rectangle the drag leads to, anchored at the drag rectangle's top-left corner whichever
// edge or corner is dragged, and never below the minimum size.
RECT SizeToAspect(WPARAM edge, const RECT& drag, LONG captionHeight, UINT minWidth, UINT minHeight);
