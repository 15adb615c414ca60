#pragma once
// SDL events turned into Windows input messages.
#include <memory>

#include "user/window.h"

namespace platform::user {

// Where a press went, for the press after it to know whether the two are a double click.
struct Click {
    HWND window = nullptr;  // null after a double click: the next press starts over
    UINT button = 0;        // its client message, WM_xBUTTONDOWN
    DWORD time = 0;
    POINT at{};
};
// A mouse event as the mouse made it, kept with its queued message (whose point and time are the
// event's) so that the message can be made afresh for another window.
struct MouseEvent {
    UINT message = 0;  // the client message: WM_MOUSEMOVE, WM_xBUTTONDOWN or WM_xBUTTONUP; 0 for no mouse event
    WPARAM keys = 0;   // the MK_ flags it was made with
    std::shared_ptr<Click> press;     // a press: where it goes
    std::shared_ptr<Click> previous;  // a press: where the press before it went
};
// A window going away: no press made after is a double click with the last press on it (another
// window may get its handle).
void ForgetLastPressOn(HWND window);

// Turns every pending SDL event into queued messages.
void PumpInput();
// Where keyboard input goes now: the focus, else the active window, else `fallback`.
Window* KeyboardTarget(Window* fallback);
// The character a key-down makes (0 for none), from its virtual key and the shift and caps
// state recorded in the message's lParam.
int CharacterOf(WPARAM virtualKey, LPARAM lParam);
// A key message is read: from now GetKeyState tells the shift, control, Alt and caps state it
// was made with, as on Windows, where the key state keeps step with the messages read and not with
// the keyboard (a chord typed fast is all pressed and let go before its first message is read).
void KeyMessageRead(const MSG& msg);
// The shift and control state a key message was made with.
bool ShiftOf(LPARAM keyLParam);
bool ControlOf(LPARAM keyLParam);
// Makes a mouse message whose window has gone again from its event, for the window under its
// point now (or the capture), as hit-tested now; nowhere when there is none.
void AddressMouse(MSG& msg, const MouseEvent& event);
// Sent before each mouse message is handed out.
void SendSetCursor(const MSG& msg);
// The desktop dismissed a pop-up (a click on another program, the compositor): it hears
// WM_CANCELMODE, posted, as a menu does at a click elsewhere (the backend's pop-up hook).
void FollowPopupDismissed(backend::Surface* surface);
// Where a press of the left button at (x, y) in a top-level's surface falls (its hit-test code),
// HTNOWHERE where something else (a capture, the window being disabled) claims it: on the caption
// the press would move the window, on a sizing edge or corner size it.
LRESULT PressFallsOn(backend::Surface* surface, int x, int y);

}  // namespace platform::user
