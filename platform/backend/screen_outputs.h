#pragma once
// The real displays on an X screen that changes (RandR): SDL reads them once, and each display
// then follows the output it stood for. Internal to the backend.
#include <SDL.h>

#include <vector>

#include "platform/wintypes.h"

namespace platform::backend {

// Starts watching the X screen of the window's display (once; nothing on other video drivers).
void WatchScreen(SDL_Window* window);
// An X event of PumpEvents: after a change of the screen, the real displays follow their outputs.
void FollowScreen(const SDL_SysWMmsg& message);
// The rectangles SDL's displays' outputs cover now, by SDL index (empty for an output that is
// gone): each real display takes its output's place and, as its desktop mode, its size
// (display.cpp).
void FollowOutputs(const std::vector<RECT>& outputs);

}  // namespace platform::backend
