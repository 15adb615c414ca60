// Dialog windows: made from templates in dialog units, with the default dialog procedure.
#include "controls/dialog.h"

#include <algorithm>
#include <map>
#include <memory>

#include "controls/controls.h"
#include "platform/winbase.h"

namespace platform::controls {

namespace {

// Owns the state of each dialog, keyed by window. An entry is added only after CreateWindowExA
// returns, so messages sent while the dialog window is being created find no state. The entry is
// erased at WM_NCDESTROY.
std::map<HWND, std::unique_ptr<DialogState>>& Dialogs() {
    static std::map<HWND, std::unique_ptr<DialogState>> dialogs;
    return dialogs;
}

// The answer slot, as the dialog procedure's caller reads it.
bool ReturnsResultDirectly(UINT message) {
    // For WM_INITDIALOG and the WM_CTLCOLOR* range, the dialog procedure's return value is itself
    // the answer, a focus flag or a brush. For every other message, the answer is read from
    // DWLP_MSGRESULT.
    return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

LRESULT CALLBACK DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = DialogOf(dialog);
    if (state && state->proc) {
        // Clearing the slot first makes a procedure that returns TRUE without setting a result
        // answer 0, not a value left over from an earlier message.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = state->proc(dialog, message, wParam, lParam);
        if (handled) return ReturnsResultDirectly(message) ? handled : GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
    }
    // The dialog owns its template font; it is freed and the state dropped on the window's last
    // message, after the procedure has seen it.
    if (message == WM_NCDESTROY && state) {
        if (state->font) DeleteObject(state->font);
        Dialogs().erase(dialog);
    }
    return DefDlgProcA(dialog, message, wParam, lParam);
}

// By its own style: the dialog itself is still hidden when the first focus is chosen.
bool IsTabStop(HWND w) {
    const DWORD style = static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE));
    // IsWindowVisible would report every child of the hidden dialog as invisible, so the
    // WS_VISIBLE bit is read directly.
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED) && IsWindowEnabled(w);
}

}  // namespace

// Null for windows not made by CreateDialogFromTemplate, and during CreateWindowExA of the dialog
// itself.
DialogState* DialogOf(HWND dialog) {
    auto found = Dialogs().find(dialog);
    return found == Dialogs().end() ? nullptr : found->second.get();
}

SIZE BaseUnitsOf(HFONT font) {
    HDC dc = GetDC(nullptr);
    // Without a font, the screen DC's current font is measured.
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE letters{};
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32A(dc, kLetters, 52, &letters);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Rounds the average width of the 52 letters: a total of 312 pixels gives 312/26 = 12, then
    // (12+1)/2 = 6. A zero measurement falls back to 6×13.
    SIZE units{(letters.cx / 26 + 1) / 2, tm.tmHeight};
    if (units.cx <= 0) units.cx = 6;
    if (units.cy <= 0) units.cy = 13;
    return units;
}

HFONT TemplateFont(const DialogTemplateInfo& info) {
    if (!(info.style & DS_SETFONT)) return nullptr;
    // Points to pixels at the layer's 96 dots per inch.
    int height = -static_cast<int>((info.pointSize * 96 + 36) / 72);
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH, info.typeface.c_str());
}

HWND CreateDialogFromTemplate(const DialogTemplateInfo& info, HINSTANCE instance, HWND parent, DLGPROC proc,
                              LPARAM param) {
    RegisterControlClasses();
    auto state = std::make_unique<DialogState>();
    state->proc = proc;
    state->font = TemplateFont(info);
    state->baseUnits = BaseUnitsOf(state->font);
    const SIZE units = state->baseUnits;
    // x is in quarters of the base width and y in eighths of the base height. With units 6×13,
    // x=10 and cx=40 give 15..60, and y=8 and cy=14 give 13..35. Both edges are converted, so
    // neighbouring items round alike.
    auto toPixels = [units](int x, int y, int cx, int cy) {
        return RECT{x * units.cx / 4, y * units.cy / 8, (x + cx) * units.cx / 4, (y + cy) * units.cy / 8};
    };

    // The dialog is built hidden and shown at the end only if the template asked for it.
    DWORD style = info.style & ~WS_VISIBLE;
    DWORD exStyle = info.exStyle;
    if (info.style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    if (info.style & DS_CONTEXTHELP) exStyle |= WS_EX_CONTEXTHELP;
    if (info.style & DS_CONTROL) exStyle |= WS_EX_CONTROLPARENT;
    RECT client = toPixels(info.x, info.y, info.cx, info.cy);
    // The template gives the client size. Top-level dialogs grow it by their frame and caption;
    // child dialogs keep it and sit at the template's position.
    RECT outer{0, 0, client.right - client.left, client.bottom - client.top};
    int x = client.left, y = client.top;
    if (!(style & WS_CHILD)) {
        AdjustWindowRectEx(&outer, style, FALSE, exStyle);
        // Pop-ups centre on their owner, or on the screen without one.
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (IsWindow(parent) && IsWindowVisible(parent) && !IsIconic(parent)) GetWindowRect(parent, &area);
        x = area.left + (area.right - area.left - (outer.right - outer.left)) / 2;
        y = area.top + (area.bottom - area.top - (outer.bottom - outer.top)) / 2;
        // Clamping keeps the top-left corner on screen when the dialog is larger than the area it
        // centres on.
        x = std::max(x, 0);
        y = std::max(y, 0);
    }
    HWND dialog = CreateWindowExA(exStyle, kDialogClass, info.caption.c_str(), style, x, y, outer.right - outer.left,
                                  outer.bottom - outer.top, parent, nullptr, instance, nullptr);
    if (!dialog) {
        // Only the font needs freeing here; the state is released with its unique_ptr.
        if (state->font) DeleteObject(state->font);
        return nullptr;
    }
    DialogState* s = state.get();
    // The state is stored before the controls are made, so messages the controls send during
    // creation reach the procedure.
    Dialogs()[dialog] = std::move(state);
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));

    for (const ItemTemplate& item : info.items) {
        RECT r = toPixels(item.x, item.y, item.cx, item.cy);
        // WS_CHILD is forced, and the control id travels in the menu argument.
        HWND control = CreateWindowExA(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                                       r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance, nullptr);
        if (!control) {
            if (info.style & DS_NOFAILCREATE) continue;
            // Destroying the dialog also erases its state through WM_NCDESTROY.
            DestroyWindow(dialog);
            return nullptr;
        }
        // Only a template font is passed on; without one, each control keeps the font it has.
        if (s->font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);
        // Kept in template order, which is the order used for the first tab stop and DM_GETDEFID.
        s->items.push_back(control);
    }
    HWND first = nullptr;
    for (HWND item : s->items)
        if (IsTabStop(item)) {
            first = item;
            break;
        }
    // A nonzero WM_INITDIALOG answer gives the focus to the first tab stop. The procedure may have
    // destroyed the dialog or the control, hence the checks. `lastFocus` lets activation restore
    // the focus later.
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dialog) && first &&
        IsWindow(first)) {
        SetFocus(first);
        s->lastFocus = first;
    }
    if (IsWindow(dialog) && (info.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOW);
    // Null when the procedure destroyed the dialog during initialisation.
    return IsWindow(dialog) ? dialog : nullptr;
}

}  // namespace platform::controls

using namespace platform::controls;

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = DialogOf(dialog);
    switch (message) {
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Sent through the window procedure, so the dialog procedure can supply the brush; without
        // one, the button face colour is used.
        HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageA(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        RECT c;
        GetClientRect(dialog, &c);
        FillRect(dc, &c, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_CLOSE:
        // Closing a dialog is its Cancel.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case WM_GETFONT: return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_ACTIVATE:
        // Deactivation does nothing; activation goes on to restore the focus as WM_SETFOCUS does.
        if (LOWORD(wParam) == WA_INACTIVE) return 0;
        [[fallthrough]];
    case WM_SETFOCUS:
        // The dialog hands the focus on to the control that had it last.
        if (state && state->lastFocus && IsWindow(state->lastFocus) && IsChild(dialog, state->lastFocus))
            SetFocus(state->lastFocus);
        return 0;
    case DM_GETDEFID:
        // The first enabled item, in template order, whose dialog code has DLGC_DEFPUSHBUTTON is
        // the default. DC_HASDEFID goes in the high word, and 0 means no default.
        if (state)
            for (HWND item : state->items)
                if ((SendMessageA(item, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) && IsWindowEnabled(item))
                    return MAKELONG(GetDlgCtrlID(item), DC_HASDEFID);
        return 0;
    case WM_NEXTDLGCTL: {
        // A nonzero lParam means wParam is the control itself; otherwise a nonzero wParam moves
        // backwards through the tab order.
        HWND next = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (next) SetFocus(next);
        return 0;
    }
    default: return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    DialogState* state = DialogOf(dialog);
    if (!state || !rect) return FALSE;
    // The same arithmetic as the template conversion, applied to each edge separately.
    rect->left = rect->left * state->baseUnits.cx / 4;
    rect->right = rect->right * state->baseUnits.cx / 4;
    rect->top = rect->top * state->baseUnits.cy / 8;
    rect->bottom = rect->bottom * state->baseUnits.cy / 8;
    return TRUE;
}

// The default font's base units, width in the low word and height in the high word.
LONG GetDialogBaseUnits() {
    SIZE units = BaseUnitsOf(nullptr);
    return MAKELONG(units.cx, units.cy);
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param) {
    DialogTemplateInfo info;
    // SIZE_MAX passes no limit on the template's size.
    if (!ReadDialogTemplate(dialogTemplate, SIZE_MAX, &info)) return nullptr;
    return CreateDialogFromTemplate(info, instance, parent, proc, param);
}

HWND GetDlgItem(HWND dialog, int id) {
    // Only direct children are searched, in sibling order; when ids repeat, the first match wins.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) == id) return child;
    return nullptr;
}

int GetDlgCtrlID(HWND control) { return static_cast<int>(GetWindowLongPtrA(control, GWLP_ID)); }

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    // A missing item answers 0, the same as a control that answers 0.
    return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int capacity) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // A missing item leaves an empty string when the buffer has room.
        if (buffer && capacity > 0) buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, capacity));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    // TRUE whatever the button does with the value; push buttons ignore it.
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    // A missing item reads as 0, which is BST_UNCHECKED.
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    // Each id in the range is sent 1 or 0, checked or unchecked; ids without a control are
    // skipped, since SendDlgItemMessageA finds nothing to send to.
    for (int id = firstId; id <= lastId; ++id) SendDlgItemMessageA(dialog, id, BM_SETCHECK, id == checkId, 0);
    return TRUE;
}

namespace platform::controls {

void RegisterControlClasses() {
    // The flag makes registration happen once per process.
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSA wc{};
    // CS_GLOBALCLASS lets every instance create dialogs of this class.
    wc.style = CS_GLOBALCLASS | CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = DialogWindowProc;
    wc.cbWndExtra = 3 * static_cast<int>(sizeof(LONG_PTR));  // DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kDialogClass;
    RegisterClassA(&wc);
    // The dialog class is registered first, then each control class.
    RegisterButton();
    RegisterStatic();
    RegisterComboBox();
    RegisterTrackbar();
    RegisterTabControl();
}

}  // namespace platform::controls

// Common-control initialisation is the same one-time registration.
void InitCommonControls() { platform::controls::RegisterControlClasses(); }
