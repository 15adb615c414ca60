// "Button": push buttons, default push buttons, check boxes, radio buttons and group boxes.
#include <algorithm>

#include "controls/controls.h"

namespace platform::controls {

namespace {

// The record each button window keeps in its state slot: CommonMessage makes it at WM_NCCREATE and
// deletes it at WM_NCDESTROY. `check` holds BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE, and
// Paint draws the box from it. `tracking` is true only between a mouse press and its release or a
// loss of capture, while `pushed` can also be set by the space bar or BM_SETSTATE.
struct ButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;    // held down by the mouse or the space bar
    bool tracking = false;  // the mouse holds it
    bool focused = false;
};

// Side of the check box square in pixels. DrawRadio's disc of radius 6 around left+6 also spans 13
// pixels, from -6 to +6.
constexpr int kBoxSize = 13;

// Keeps only the type bits, so other style flags such as WS_TABSTOP never change how a button is
// classed.
DWORD TypeOf(HWND b) { return static_cast<DWORD>(GetWindowLongA(b, GWL_STYLE)) & BS_TYPEMASK; }
bool IsCheckType(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool IsRadioType(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool IsThreeState(DWORD t) { return t == BS_3STATE || t == BS_AUTO3STATE; }

// The other auto radio buttons of the same group lose their check.
void UncheckGroup(HWND button) {
    // Only automatic radio buttons are cleared; manual ones in the group keep their check.
    // BM_SETCHECK repaints a button only when its state changes, so buttons that are already clear
    // cost nothing.
    for (HWND w : GroupOf(button))
        if (w != button && TypeOf(w) == BS_AUTORADIOBUTTON) SendMessageA(w, BM_SETCHECK, BST_UNCHECKED, 0);
}

// Shared by the mouse release, the space bar release and BM_CLICK.
void Clicked(HWND b) {
    ButtonState* s = StateOf<ButtonState>(b);
    DWORD type = TypeOf(b);
    // Automatic boxes change before the parent hears of the click, so it reads the new state.
    if (type == BS_AUTOCHECKBOX) SendMessageA(b, BM_SETCHECK, s->check ? BST_UNCHECKED : BST_CHECKED, 0);
    // Cycles 0 → 1 → 2 → 0, that is unchecked, checked, indeterminate, then unchecked again.
    if (type == BS_AUTO3STATE) SendMessageA(b, BM_SETCHECK, (s->check + 1) % 3, 0);
    // The button checks itself before its group is cleared, so clicking a radio that is already
    // checked leaves it checked.
    if (type == BS_AUTORADIOBUTTON) {
        SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
        UncheckGroup(b);
    }
    // Every button type reports the click, push buttons included.
    NotifyParent(b, BN_CLICKED);
}

// Three strokes, each one pixel lower than the last, make a tick three pixels thick: from (left+3,
// top+5) down to (left+5, top+7), then up to (left+10, top+2).
void DrawCheckMark(HDC dc, RECT box, COLORREF c) {
    int x = box.left + 3, y = box.top + 5;
    for (int i = 0; i < 3; ++i) {
        Line(dc, x, y + i, x + 2, y + 2 + i, c);
        Line(dc, x + 2, y + 2 + i, x + 7, y - 3 + i, c);
    }
}

void DrawRadio(HDC dc, RECT box, bool checked, bool enabled) {
    const int r = 6, cx = box.left + 6, cy = box.top + 6;
    COLORREF fill = GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            // Each pixel of the 13×13 square is classed by its squared distance from the centre.
            int d2 = dx * dx + dy * dy;
            // Beyond radius 6 nothing is drawn, so the corners keep the background.
            if (d2 > r * r) continue;
            COLORREF c = fill;
            // The outer ring is 25 < d2 ≤ 36; its upper-left half (dx+dy < 0) is shadowed. For
            // example, (-4,-4) gives d2 = 32, so it is shadow, while (6,0) gives 36, so it is
            // highlight. The inner ring, 16 < d2 ≤ 25, is dark shadow or light, and a checked
            // button adds a dot where d2 ≤ 4.
            if (d2 > (r - 1) * (r - 1)) c = GetSysColor(dx + dy < 0 ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
            else if (d2 > (r - 2) * (r - 2)) c = GetSysColor(dx + dy < 0 ? COLOR_3DDKSHADOW : COLOR_3DLIGHT);
            else if (checked && d2 <= 4) c = GetSysColor(COLOR_WINDOWTEXT);
            // The disc is drawn pixel by pixel.
            SetPixel(dc, cx + dx, cy + dy, c);
        }
}

void Paint(HWND b) {
    ButtonState* s = StateOf<ButtonState>(b);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(b, &ps);
    RECT c;
    GetClientRect(b, &c);
    HGDIOBJ oldFont = SelectControlFont(dc, b);
    DWORD type = TypeOf(b);
    bool enabled = IsWindowEnabled(b);
    // Group boxes, check boxes and radio buttons ask the parent as static text does; push buttons
    // ask with WM_CTLCOLORBTN.
    HBRUSH back = ParentBrush(b, dc, type == BS_GROUPBOX || IsCheckType(type) || IsRadioType(type) ? WM_CTLCOLORSTATIC
                                                                                                     : WM_CTLCOLORBTN);
    // GetWindowTextA truncates longer captions to 511 characters.
    char text[512];
    GetWindowTextA(b, text, sizeof text);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    TEXTMETRICA tm{};
    // Only the group box uses the metrics, for the height of its caption line.
    GetTextMetricsA(dc, &tm);

    if (type == BS_GROUPBOX) {
        // The box lies under the controls it frames: it paints the background, then they paint
        // themselves over it again.
        FillRect(dc, &c, back);
        RepaintWindowsAbove(b);
        // The frame runs through the middle of the caption's line, broken by the caption.
        RECT frame{c.left, c.top + tm.tmHeight / 2, c.right, c.bottom};
        // With tmHeight 13, the frame's top edge lies 6 pixels below the client top.
        DrawEtchedFrame(dc, frame);
        if (text[0]) {
            RECT size{0, 0, 0, 0};
            DrawTextA(dc, text, -1, &size, DT_CALCRECT | DT_SINGLELINE);
            // The caption slot starts 6 pixels in and is 4 wider than the text. Filling it erases
            // the frame behind the caption, and the 2-pixel shift leaves 2 pixels of gap on each
            // side. A 40-pixel caption covers left+6 to left+50.
            RECT label{c.left + 6, c.top, c.left + 6 + size.right + 4, c.top + tm.tmHeight};
            FillRect(dc, &label, back);
            OffsetRect(&label, 2, 0);
            DrawTextA(dc, text, -1, &label, DT_SINGLELINE | DT_LEFT);
        }
    } else if (IsCheckType(type) || IsRadioType(type)) {
        FillRect(dc, &c, back);
        // Centred vertically: a client height of 20 gives top = 3 and a box from 3 to 16.
        RECT box{c.left, c.top + (c.bottom - c.top - kBoxSize) / 2, c.left + kBoxSize, 0};
        box.bottom = box.top + kBoxSize;
        if (IsRadioType(type)) {
            // While pressed, the inside is drawn in the face colour, as when disabled.
            DrawRadio(dc, box, s->check == BST_CHECKED, enabled && !s->pushed);
        } else {
            RECT inner = box;
            InflateRect(&inner, -2, -2);
            FillColour(dc, inner, enabled && !s->pushed ? COLOR_WINDOW : COLOR_BTNFACE);
            DrawSunken(dc, box);
            if (s->check == BST_CHECKED) DrawCheckMark(dc, box, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            // The indeterminate tick uses the shadow colour whether enabled or not.
            if (s->check == BST_INDETERMINATE) DrawCheckMark(dc, box, GetSysColor(COLOR_BTNSHADOW));
        }
        RECT label{box.right + 4, c.top, c.right, c.bottom};
        RECT size = label;
        // DT_CALCRECT only measures, filling `size` with the text's extent; the second call draws
        // the text centred on that height.
        DrawTextA(dc, text, -1, &size, DT_CALCRECT | DT_SINGLELINE);
        label.top = c.top + (c.bottom - c.top - (size.bottom - size.top)) / 2;
        label.bottom = label.top + (size.bottom - size.top);
        DrawTextA(dc, text, -1, &label, DT_SINGLELINE | DT_LEFT);
        if (s->focused) {
            // Surrounds the text with a 1-pixel margin and is clipped at the client's right edge.
            // With label.left 17 and text 50 wide, the right edge is min(69, c.right).
            RECT focus{label.left - 1, label.top - 1, std::min(label.left + size.right - size.left + 2, c.right),
                       label.bottom + 1};
            DrawFocusRect(dc, focus);
        }
    } else {
        FillColour(dc, c, COLOR_BTNFACE);
        RECT face = c;
        bool isDefault = type == BS_DEFPUSHBUTTON;
        // A default button gets a 1-pixel black frame, and its raised edge is drawn one pixel
        // inside it.
        if (isDefault) {
            FrameRect(dc, &face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            InflateRect(&face, -1, -1);
        }
        DrawRaised(dc, face, s->pushed);
        RECT label = face;
        // A pushed face moves its caption one pixel down and to the right.
        if (s->pushed) OffsetRect(&label, 1, 1);
        DrawTextA(dc, text, -1, &label, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        if (s->focused) {
            RECT focus = face;
            InflateRect(&focus, -3, -3);
            DrawFocusRect(dc, focus);
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(b, &ps);
}

LRESULT CALLBACK ButtonProc(HWND b, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // CommonMessage handles creation, destruction and fonts, and it answers every message while no
    // state exists. Past this line, `s` is never null.
    if (CommonMessage<ButtonState>(b, message, wParam, lParam, &result)) return result;
    ButtonState* s = StateOf<ButtonState>(b);
    DWORD type = TypeOf(b);
    switch (message) {
    case WM_PAINT: Paint(b); return 0;
    // Paint fills the whole client area itself, so the default erase is skipped.
    case WM_ERASEBKGND: return 1;
    // Group boxes pass mouse input to the windows beneath them, so they never receive a press.
    case WM_NCHITTEST: return type == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    // The dialog manager reads these codes; DM_GETDEFID looks for DLGC_DEFPUSHBUTTON.
    case WM_GETDLGCODE:
        if (type == BS_GROUPBOX) return DLGC_STATIC;
        if (IsRadioType(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    case BM_GETCHECK: return s->check;
    case BM_SETCHECK: {
        // A two-state box or a radio button has no third state: any other value checks it.
        UINT check = static_cast<UINT>(wParam);
        if (!IsThreeState(type)) check = check ? BST_CHECKED : BST_UNCHECKED;
        // Examples: wParam 5 on a plain check box becomes 1; on a three-state box it is above 2,
        // so it becomes BST_CHECKED; 2 on a two-state box becomes BST_CHECKED.
        if (check > BST_INDETERMINATE) check = BST_CHECKED;
        // Push buttons and group boxes accept the message but keep no check.
        if (!IsCheckType(type) && !IsRadioType(type)) return 0;
        if (s->check != check) {
            s->check = check;
            InvalidateRect(b, nullptr, TRUE);
        }
        return 0;
    }
    // The check bits are combined with the pushed and focus flags.
    case BM_GETSTATE: return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        // This only sets the pressed look; it never sends a click.
        s->pushed = wParam != 0;
        InvalidateRect(b, nullptr, TRUE);
        return 0;
    case BM_SETSTYLE:
        // Only the type bits are replaced. Switching to or from BS_DEFPUSHBUTTON changes which
        // button DM_GETDEFID finds.
        SetWindowLongA(b, GWL_STYLE, static_cast<LONG>((GetWindowLongA(b, GWL_STYLE) & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        if (lParam) InvalidateRect(b, nullptr, TRUE);
        return 0;
    case BM_CLICK:
        if (IsWindowEnabled(b)) Clicked(b);
        return 0;
    // A double-click arrives as WM_LBUTTONDBLCLK because the class has CS_DBLCLKS, and it counts
    // as another press.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX) return 0;
        // Capture sends later moves and the release here even when the pointer is outside.
        SetCapture(b);
        s->tracking = s->pushed = true;
        // Only buttons in the tab order take the focus from a click.
        if (GetWindowLongA(b, GWL_STYLE) & WS_TABSTOP) SetFocus(b);
        InvalidateRect(b, nullptr, TRUE);
        return 0;
    case WM_MOUSEMOVE:
        if (s->tracking) {
            RECT c;
            GetClientRect(b, &c);
            bool inside = PtInRect(&c, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // While the mouse holds the button, it looks pushed only while the pointer is over it,
            // and it repaints only when that changes.
            if (inside != s->pushed) {
                s->pushed = inside;
                InvalidateRect(b, nullptr, TRUE);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!s->tracking) return 0;
        // Releasing outside the button ends the press without a click.
        bool click = s->pushed;
        // Tracking is cleared before ReleaseCapture. The WM_CAPTURECHANGED that follows then finds
        // nothing to cancel, and the parent's BN_CLICKED handler sees the button released.
        s->tracking = s->pushed = false;
        ReleaseCapture();
        InvalidateRect(b, nullptr, TRUE);
        if (click) Clicked(b);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // When another window takes the capture, the press ends without a click.
        if (s->tracking) {
            s->tracking = s->pushed = false;
            InvalidateRect(b, nullptr, TRUE);
        }
        return 0;
    case WM_KEYDOWN:
        // Auto-repeat keydowns find the button already pushed and do not repaint it again.
        if (wParam == VK_SPACE && !s->pushed) {
            s->pushed = true;
            InvalidateRect(b, nullptr, TRUE);
        }
        return 0;
    case WM_KEYUP:
        // A space release clicks only while the mouse is not holding the button.
        if (wParam == VK_SPACE && s->pushed && !s->tracking) {
            s->pushed = false;
            InvalidateRect(b, nullptr, TRUE);
            Clicked(b);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // `focused` decides whether Paint draws the focus rectangle.
        s->focused = message == WM_SETFOCUS;
        InvalidateRect(b, nullptr, TRUE);
        return 0;
    // Enabling or disabling changes the text and box colours.
    case WM_ENABLE: InvalidateRect(b, nullptr, TRUE); return 0;
    case WM_SETTEXT: {
        // The default procedure stores the text; the repaint then shows it.
        LRESULT r = DefWindowProcA(b, message, wParam, lParam);
        InvalidateRect(b, nullptr, TRUE);
        return r;
    }
    default: return DefWindowProcA(b, message, wParam, lParam);
    }
}

}  // namespace

// CS_DBLCLKS makes fast second presses arrive as WM_LBUTTONDBLCLK, which ButtonProc treats as
// presses.
void RegisterButton() { RegisterControlClass("Button", ButtonProc, CS_DBLCLKS); }

}  // namespace platform::controls
