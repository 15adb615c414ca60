// "Static": left, centred and right text, and black, grey or white frames and rectangles.
#include "controls/controls.h"

namespace platform::controls {

namespace {

// Empty, because everything this control draws comes from its style bits and its window text; the
// type only fills CommonMessage's template parameter.
struct StaticState {};

void Paint(HWND s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(s, &ps);
    RECT c;
    GetClientRect(s, &c);
    DWORD style = static_cast<DWORD>(GetWindowLongA(s, GWL_STYLE));
    // SS_TYPEMASK isolates the type field, so the switch sees one kind of frame, rectangle or
    // text; flags such as SS_NOPREFIX are tested separately on `style`.
    DWORD type = style & SS_TYPEMASK;
    HBRUSH back = ParentBrush(s, dc, WM_CTLCOLORSTATIC);
    switch (type) {
    case SS_BLACKFRAME: FrameRect(dc, &c, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
    case SS_GRAYFRAME: FrameRect(dc, &c, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITEFRAME: FrameRect(dc, &c, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); break;
    case SS_BLACKRECT: FillColour(dc, c, COLOR_WINDOWFRAME); break;
    case SS_GRAYRECT: FillColour(dc, c, COLOR_BTNSHADOW); break;
    case SS_WHITERECT: FillColour(dc, c, COLOR_BTNHIGHLIGHT); break;
    // Any type not listed above draws as text. Only SS_CENTER and SS_RIGHT change the alignment;
    // every other type value falls back to DT_LEFT.
    default: {
        FillRect(dc, &c, back);
        char text[1024];
        // Text longer than 1023 characters is cut off at the buffer size.
        GetWindowTextA(s, text, sizeof text);
        HGDIOBJ oldFont = SelectControlFont(dc, s);
        SetBkMode(dc, TRANSPARENT);
        // An enabled control keeps whatever text colour the DC already holds.
        if (!IsWindowEnabled(s)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        // For example, SS_CENTER gives DT_WORDBREAK | DT_EXPANDTABS | DT_CENTER, wrapping the text
        // at the client width.
        UINT format = DT_WORDBREAK | DT_EXPANDTABS | (type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT);
        if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
        DrawTextA(dc, text, -1, &c, format);
        SelectObject(dc, oldFont);
        break;
    }
    }
    EndPaint(s, &ps);
}

LRESULT CALLBACK StaticProc(HWND s, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (CommonMessage<StaticState>(s, message, wParam, lParam, &result)) return result;
    switch (message) {
    case WM_PAINT: Paint(s); return 0;
    // Reports the background as erased. Paint fills the client itself for the text and rectangle
    // types, while frames draw only their outline.
    case WM_ERASEBKGND: return 1;
    // Mouse input passes through to the window underneath, so the label never takes clicks.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    // Repaints so that the text switches to or from COLOR_GRAYTEXT.
    case WM_ENABLE: InvalidateRect(s, nullptr, TRUE); return 0;
    case WM_SETTEXT: {
        // The default procedure stores the new text before the repaint is requested, so the next
        // Paint reads the new value.
        LRESULT r = DefWindowProcA(s, message, wParam, lParam);
        InvalidateRect(s, nullptr, TRUE);
        return r;
    }
    default: return DefWindowProcA(s, message, wParam, lParam);
    }
}

}  // namespace

void RegisterStatic() { RegisterControlClass("Static", StaticProc); }

}  // namespace platform::controls
