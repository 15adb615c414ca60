// Keyboard handling of dialogs: Tab moves between tab stops, Enter presses the default button,
// Escape is Cancel.
#include <algorithm>
#include <vector>

#include "controls/controls.h"
#include "controls/dialog.h"

using namespace platform::controls;

namespace {

bool Usable(HWND w) { return IsWindowVisible(w) && IsWindowEnabled(w); }

// Tab stops in order, child dialogs (property-sheet pages) entered where they stand.
void CollectTabStops(HWND dialog, std::vector<HWND>* out) {
    DialogState* state = DialogOf(dialog);
    if (!state) return;
    for (HWND item : state->items) {
        if (!Usable(item)) continue;
        if (GetWindowLongA(item, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
            CollectTabStops(item, out);
            continue;
        }
        if (GetWindowLongA(item, GWL_STYLE) & WS_TABSTOP) out->push_back(item);
    }
    // Child dialogs that are not template items (pages the sheet made) follow the items.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (DialogOf(child) && Usable(child) && std::find(state->items.begin(), state->items.end(), child) == state->items.end())
            CollectTabStops(child, out);
}

bool Inside(HWND dialog, HWND w) { return w && (w == dialog || IsChild(dialog, w)); }

void Press(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

}  // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> stops;
    CollectTabStops(dialog, &stops);
    if (stops.empty()) return nullptr;
    auto at = std::find(stops.begin(), stops.end(), control);
    if (at == stops.end()) return previous ? stops.back() : stops.front();
    size_t i = static_cast<size_t>(at - stops.begin()), n = stops.size();
    return stops[previous ? (i + n - 1) % n : (i + 1) % n];
}

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
    if (!msg || !DialogOf(dialog) || !Inside(dialog, msg->hwnd)) return FALSE;
    if (HWND focus = GetFocus(); focus && IsChild(dialog, focus)) DialogOf(dialog)->lastFocus = focus;
    if (msg->message == WM_KEYDOWN) {
        LRESULT code = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        if (!(code & DLGC_WANTALLKEYS)) {
            switch (msg->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB) break;
                if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0)) {
                    SetFocus(next);
                    if (DialogState* s = DialogOf(dialog)) s->lastFocus = next;
                }
                return TRUE;
            case VK_RETURN: {
                // A focused push button is the one Enter presses; otherwise the default button.
                LRESULT focusCode = SendMessageA(GetFocus(), WM_GETDLGCODE, 0, 0);
                if (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                    SendMessageA(GetFocus(), BM_CLICK, 0, 0);
                    return TRUE;
                }
                LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
                Press(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
                return TRUE;
            }
            case VK_ESCAPE: Press(dialog, IDCANCEL); return TRUE;
            default: break;
            }
        }
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}
