#pragma once
// SDL events turned into Windows input messages.
#include "user/window.h"

namespace platform::user {

// Turns every pending SDL event into queued messages.
void PumpInput();
// Where keyboard input goes now: the focus, else the active window, else `fallback`.
Window* KeyboardTarget(Window* fallback);
// The character a key-down makes (0 for none), from its virtual key and the shift and caps
// state recorded in the message's lParam.
int CharacterOf(WPARAM virtualKey, LPARAM lParam);
// The shift and control state a key message was made with.
bool ShiftOf(LPARAM keyLParam);
bool ControlOf(LPARAM keyLParam);
// Points a mouse message whose window has gone at the window under its point now (or the
// capture), as hit-tested now; nowhere when there is none.
void AddressMouse(MSG& msg);
// Sent before each mouse message is handed out.
void SendSetCursor(const MSG& msg);

}  // namespace platform::user
