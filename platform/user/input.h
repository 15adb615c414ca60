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
// Sent before each mouse message is handed out.
void SendSetCursor(const MSG& msg);

}  // namespace platform::user
