#pragma once
// Starting SDL's video on the user's display. Internal to the backend.
namespace platform::backend {

// Starts SDL video and events. The driver SDL_VIDEODRIVER names (tests ask for "offscreen"),
// false with a message when it cannot start; otherwise the user's X11 or Wayland display, and a
// display that cannot be opened ends the program with one line and status 1. A lost X server or
// compositor ends it the same way.
bool StartVideo();

}  // namespace platform::backend
