// Keyboard handling of dialogs: Tab moves between tab stops and the arrows within a group, a
// mnemonic (Alt and the letter, or the letter alone where the focus takes no characters) goes to
// its control, Enter presses the default button, Escape is Cancel.
#include <algorithm>
#include <cctype>
#include <strings.h>
#include <vector>

#include "controls/controls.h"
#include "controls/dialog.h"

using namespace platform::controls;

namespace {

bool Usable(HWND w) { return IsWindowVisible(w) && IsWindowEnabled(w); }
bool IsTabStop(HWND w) { return (GetWindowLongA(w, GWL_STYLE) & WS_TABSTOP) != 0; }
LRESULT CodeOf(HWND w, const MSG* msg = nullptr) {
    return SendMessageA(w, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

// The usable controls in order, child dialogs (property-sheet pages) entered where they stand.
void CollectControls(HWND dialog, std::vector<HWND>* out) {
    DialogState* state = DialogOf(dialog);
    if (!state) return;
    for (HWND item : state->items) {
        if (!Usable(item)) continue;
        if (GetWindowLongA(item, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) CollectControls(item, out);
        else out->push_back(item);
    }
    // Child dialogs that are not template items (pages the sheet made) follow the items.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (DialogOf(child) && Usable(child) && std::find(state->items.begin(), state->items.end(), child) == state->items.end())
            CollectControls(child, out);
}

bool Inside(HWND dialog, HWND w) { return w && (w == dialog || IsChild(dialog, w)); }

// The dialog keeps where its focus went, to give it back when it is active again.
void Focus(HWND dialog, HWND control) {
    SetFocus(control);
    if (DialogState* s = DialogOf(dialog)) s->lastFocus = control;
}

void Press(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The letter marked with '&' in a control's text, upper case ("&&" is a literal '&'); 0 for
// none. A static with SS_NOPREFIX shows its '&' as it is.
int MnemonicOf(HWND control, LRESULT code) {
    char name[16] = "";
    GetClassNameA(control, name, sizeof name);
    if ((code & DLGC_STATIC) && strcasecmp(name, "Static") == 0 && (GetWindowLongA(control, GWL_STYLE) & SS_NOPREFIX))
        return 0;
    char text[512] = "";
    GetWindowTextA(control, text, sizeof text);
    for (const char* p = text; *p; ++p)
        if (*p == '&') {
            if (p[1] != '&') return std::toupper(static_cast<unsigned char>(p[1]));
            ++p;
        }
    return 0;
}

// The control whose mnemonic is `c`, searched from the one after the focus: a button is pressed
// as a click would (a radio button checked, a check box turned), a label or group box hands the
// focus on to the next tab stop after it. False when no control has it.
bool PressMnemonic(HWND dialog, WPARAM c) {
    std::vector<HWND> controls;
    CollectControls(dialog, &controls);
    const int wanted = std::toupper(static_cast<int>(c & 0xFF));
    if (!wanted) return false;
    const size_t n = controls.size();
    auto focus = std::find(controls.begin(), controls.end(), GetFocus());
    const size_t start = focus == controls.end() ? 0 : static_cast<size_t>(focus - controls.begin()) + 1;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (start + k) % n;
        HWND control = controls[i];
        const LRESULT code = CodeOf(control);
        if (MnemonicOf(control, code) != wanted) continue;
        if (code & DLGC_STATIC) {
            for (size_t j = 1; j < n; ++j)
                if (IsTabStop(controls[(i + j) % n])) {
                    Focus(dialog, controls[(i + j) % n]);
                    break;
                }
            return true;
        }
        Focus(dialog, control);
        if (code & DLGC_BUTTON) SendMessageA(control, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

// An arrow moves the focus to the next (or previous) control of its group, round the group,
// passing over labels and what is hidden or disabled; a radio button takes its check along.
void MoveInGroup(HWND dialog, HWND focus, bool previous) {
    std::vector<HWND> group = GroupOf(focus);
    std::erase_if(group, [focus](HWND w) { return w != focus && (!Usable(w) || (CodeOf(w) & DLGC_STATIC)); });
    auto at = std::find(group.begin(), group.end(), focus);
    if (at == group.end()) return;
    const size_t i = static_cast<size_t>(at - group.begin()), n = group.size();
    HWND next = group[previous ? (i + n - 1) % n : (i + 1) % n];
    if (next == focus) return;
    Focus(dialog, next);
    if (CodeOf(next) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
}

// A key down the dialog takes for itself; false leaves it to the control.
bool DialogKey(HWND dialog, const MSG& msg) {
    const LRESULT code = CodeOf(msg.hwnd, &msg);
    if (code & DLGC_WANTALLKEYS) return false;
    HWND focus = GetFocus();
    switch (msg.wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        if (HWND next = GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0)) Focus(dialog, next);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if ((code & DLGC_WANTARROWS) || !focus || !IsChild(dialog, focus)) return false;
        MoveInGroup(dialog, focus, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
        return true;
    case VK_RETURN: {
        // A focused push button is the one Enter presses; otherwise the default button.
        if (CodeOf(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            SendMessageA(focus, BM_CLICK, 0, 0);
            return true;
        }
        LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
        Press(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
        return true;
    }
    case VK_ESCAPE: Press(dialog, IDCANCEL); return true;
    default: return false;
    }
}

}  // namespace

namespace platform::controls {

std::vector<HWND> GroupOf(HWND control) {
    HWND parent = GetParent(control);
    if (!parent) return {control};
    std::vector<HWND> siblings;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) siblings.push_back(c);
    // Children are listed top first; the group runs in creation order, which is the reverse.
    std::reverse(siblings.begin(), siblings.end());
    auto at = std::find(siblings.begin(), siblings.end(), control);
    if (at == siblings.end()) return {control};
    auto start = at;
    while (start != siblings.begin() && !(GetWindowLongA(*start, GWL_STYLE) & WS_GROUP)) --start;
    auto end = at + 1;
    while (end != siblings.end() && !(GetWindowLongA(*end, GWL_STYLE) & WS_GROUP)) ++end;
    return std::vector<HWND>(start, end);
}

}  // namespace platform::controls

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> stops;
    CollectControls(dialog, &stops);
    std::erase_if(stops, [](HWND w) { return !IsTabStop(w); });
    if (stops.empty()) return nullptr;
    auto at = std::find(stops.begin(), stops.end(), control);
    if (at == stops.end()) return previous ? stops.back() : stops.front();
    size_t i = static_cast<size_t>(at - stops.begin()), n = stops.size();
    return stops[previous ? (i + n - 1) % n : (i + 1) % n];
}

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
    if (!msg || !DialogOf(dialog) || !Inside(dialog, msg->hwnd)) return FALSE;
    if (HWND focus = GetFocus(); focus && IsChild(dialog, focus)) DialogOf(dialog)->lastFocus = focus;
    switch (msg->message) {
    case WM_KEYDOWN:
        if (DialogKey(dialog, *msg)) return TRUE;
        break;
    case WM_CHAR:
        // A control that takes characters keeps them; for the others a letter is a mnemonic.
        if (!(CodeOf(msg->hwnd, msg) & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) && PressMnemonic(dialog, msg->wParam))
            return TRUE;
        break;
    case WM_SYSCHAR:
        if (PressMnemonic(dialog, msg->wParam)) return TRUE;
        // Alt+Space is the system menu's; any other that names no control only beeps.
        if (msg->wParam != ' ') {
            MessageBeep(MB_OK);
            return TRUE;
        }
        break;
    default: break;
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}
