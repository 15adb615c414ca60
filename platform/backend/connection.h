#pragma once
// Starting SDL's video on the user's display, and what the backend keeps of that connection.
// Internal to the backend.
#include <vector>

struct _XDisplay;

namespace platform::backend {

// Starts SDL video and events. The driver SDL_VIDEODRIVER names (tests ask for "offscreen"),
// false with a message when it cannot start; otherwise the user's X11 or Wayland display, and a
// display that cannot be opened ends the program with one line and status 1. A lost X server or
// compositor ends it the same way.
bool StartVideo();

// What the program knows of the window system it is connected to, beyond any one window: one for
// the process, as SDL opens one display. Each field names the file that keeps it.
struct Connection {
    // X11: the root's children from the bottom, empty while not known (restacks.cpp) ...
    std::vector<unsigned long> stack;
    unsigned long stackRead = 0;  // ... the request that read them: older events are in them already ...
    bool restacked = false;       // ... and a restack seen in this pump
    _XDisplay* focusMoved = nullptr;  // X11: the focus left our windows, or came to nobody, in this pump (focus.cpp)
    // X11: the program holds the focus: a window of ours was given it, and it has not been seen
    // elsewhere since; one of ours hidden with it leaves it with nobody, still ours to hand on (focus.cpp)
    bool holdingFocus = false;
    bool managerPlacesInside = false;  // X11: the manager puts a frame's inside where a move asks, as twm (geometry.cpp)
    bool sdlLetGoOfTheKeyboard = false;  // X11: SDL let go of any keyboard grab in this pump (window_manager.cpp)
    bool keyboardLeft = false;  // Wayland: a window of ours lost the keyboard in this pump (keyboard_leave.cpp)
    int previewXError = 0;  // X11: the last X error, once the preview took them all from Xlib (foreign.cpp)
    // X11: SDL's display once RandR is watched on it, RandR's first event number, and the output
    // under each of SDL's displays, None where none was found (screen_outputs.cpp)
    _XDisplay* watchedScreen = nullptr;
    int randrEventBase = 0;
    std::vector<unsigned long> outputOfDisplay;
};
Connection& TheConnection();

}  // namespace platform::backend
