// TranslateAcceleratorA over the entries of a loaded accelerator table.
#include "resources/accelerators.h"
#include "user/input.h"

using namespace platform::user;

int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG msg) {
    if (!msg || !FromHandle(window)) return 0;
    const bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    const bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !character) return 0;
    const bool shift = ShiftOf(msg->lParam), control = ControlOf(msg->lParam);
    const bool alt = (msg->lParam & (LPARAM{1} << 29)) != 0;
    for (const ACCEL& a : platform::resources::AcceleratorEntries(table)) {
        bool match = false;
        if (a.fVirt & FVIRTKEY) {
            // Virtual keys match key downs, with exactly the modifiers the entry names.
            match = keyDown && msg->wParam == a.key && shift == ((a.fVirt & FSHIFT) != 0) &&
                    control == ((a.fVirt & FCONTROL) != 0) && alt == ((a.fVirt & FALT) != 0);
        } else {
            // Characters match WM_CHAR, case and all.
            match = character && msg->wParam == a.key && alt == ((a.fVirt & FALT) != 0);
        }
        if (match) {
            SendMessageA(window, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
            return 1;
        }
    }
    return 0;
}
