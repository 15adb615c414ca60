#pragma once
// What the dialog manager and the control classes share inside the layer.
#include <vector>

#include "platform/commctrl.h"
#include "platform/wingdi.h"

namespace platform::controls {

// Class names the layer registers (once, on first use).
inline constexpr const char* kDialogClass = "#32770 dialog";
inline constexpr const char* kComboListClass = "ComboLBox";
void RegisterControlClasses();
void RegisterButton();
void RegisterStatic();
void RegisterComboBox();
void RegisterTrackbar();
void RegisterTabControl();

// Every control class keeps its font and a state record in its window extra.
inline constexpr int kFontSlot = 0;
inline constexpr int kStateSlot = static_cast<int>(sizeof(LONG_PTR));
inline constexpr int kControlExtra = 2 * static_cast<int>(sizeof(LONG_PTR));
template <typename State>
State* StateOf(HWND control) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(control, kStateSlot));
}
// Makes the state at WM_NCCREATE, frees it at WM_NCDESTROY and answers WM_SETFONT/WM_GETFONT;
// true when the message is answered in `result`.
template <typename State>
bool CommonMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrA(control, kStateSlot, reinterpret_cast<LONG_PTR>(new State{}));
        *result = DefWindowProcA(control, message, wParam, lParam);
        return true;
    case WM_NCDESTROY:
        delete StateOf<State>(control);
        SetWindowLongPtrA(control, kStateSlot, 0);
        *result = DefWindowProcA(control, message, wParam, lParam);
        return true;
    case WM_SETFONT:
        SetWindowLongPtrA(control, kFontSlot, static_cast<LONG_PTR>(wParam));
        if (lParam) InvalidateRect(control, nullptr, TRUE);
        *result = 0;
        return true;
    case WM_GETFONT: *result = GetWindowLongPtrA(control, kFontSlot); return true;
    default: return !StateOf<State>(control) && (*result = DefWindowProcA(control, message, wParam, lParam), true);
    }
}
// Registers a control class with the extra slots above.
void RegisterControlClass(const char* name, WNDPROC proc, UINT style = 0);

// The pop-up list of a dropped combo box (null when closed), and where it shows an item (client
// coordinates of the list; empty when closed).
HWND DroppedList(HWND combo);
RECT DroppedItemRect(HWND combo, int index);

// The control's font (WM_SETFONT), selected into `dc` for its painting.
HFONT ControlFont(HWND control);
// Selects the control's font (or the GUI font without one) into `dc`; returns the old one.
HGDIOBJ SelectControlFont(HDC dc, HWND control);
// The cell height of the control's font.
int FontHeight(HWND control);
// The brush and colours the parent chooses for a control (WM_CTLCOLOR*), set on `dc`.
HBRUSH ParentBrush(HWND control, HDC dc, UINT message);
// The controls of `control`'s group, in creation order: from the last sibling at or before it with
// WS_GROUP up to the next with WS_GROUP.
std::vector<HWND> GroupOf(HWND control);
// Sends the parent WM_COMMAND with the control's id and `code`.
void NotifyParent(HWND control, WORD code);

// A control that paints its whole rectangle lies under others (group boxes, the tab control
// under the sheet's pages): after it paints, the sibling windows above it that overlap it paint
// again, with all their children.
void RepaintWindowsAbove(HWND control);

// Classic 3-D edges.
void DrawRaised(HDC dc, RECT r, bool pressed);
void DrawSunken(HDC dc, RECT r);
void DrawEtchedFrame(HDC dc, RECT r);
void DrawFocusRect(HDC dc, RECT r);
void FillColour(HDC dc, RECT r, int sysColour);
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour);

}  // namespace platform::controls
