#pragma once
// The real displays on an X screen that changes (RandR): SDL reads them once, and each display
// then follows the output it stood for. Internal to the backend.
#include <SDL.h>

#include <vector>

#include "backend/backend.h"

namespace platform::backend {

// Starts watching the X screen of the window's display (once; nothing on other video drivers).
void WatchScreen(SDL_Window* window);
// An X event of PumpEvents: after a change of the screen, the real displays follow their outputs.
void FollowScreen(const SDL_SysWMmsg& message);
// Where an output lies now (empty when it is gone) and the modes it offers.
struct OutputState {
    RECT rect{};
    std::vector<DisplayMode> modes;
};
// The outputs under SDL's displays as they are now, by SDL index: each real display takes its
// output's place, its size as its desktop mode, and its modes (display.cpp).
void FollowOutputs(const std::vector<OutputState>& outputs);

}  // namespace platform::backend
