// MessageBoxA: a modal box drawn by the layer whose loop keeps every window's messages flowing.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "user/queue.h"
#include "user/window.h"

namespace platform::user {

// When set, this is called with the text, caption and type once the box is shown. A nonzero return
// becomes the answer and ends the loop immediately.
std::function<int(const std::string&, const std::string&, UINT)> g_messageBoxAnswer;  // test hooks

namespace {

// Pixel layout: button size, the gap between buttons, padding around all content, and the icon
// square.
constexpr int kButtonWidth = 75, kButtonHeight = 23, kGap = 6, kPad = 12, kIconSize = 32;

// Button ids are the ID* answers. The '&' in a label marks the letter that WM_CHAR answers with,
// and the rect is in client coordinates filled in by MessageBoxA.
struct Button {
    int id;
    const char* label;
    RECT rect;
};

// defaultButton is the framed button that Enter and Space answer, moved by Tab and the arrow keys.
// pressed is the button held under the mouse, or -1. answer stays 0 until a choice is made.
struct Box {
    std::string text;
    UINT type = 0;
    std::vector<Button> buttons;
    RECT textRect{};
    int defaultButton = 0, pressed = -1;
    int answer = 0;
};
// Points at the innermost open box. MessageBoxA saves the previous value and restores it
// afterwards.
Box* g_box = nullptr;

// The low four bits of type pick the button set. Any unknown value gives a lone OK.
std::vector<Button> ButtonsOf(UINT type) {
    switch (type & 0xF) {
    case MB_OKCANCEL: return {{IDOK, "OK", {}}, {IDCANCEL, "Cancel", {}}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort", {}}, {IDRETRY, "&Retry", {}}, {IDIGNORE, "&Ignore", {}}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes", {}}, {IDNO, "&No", {}}, {IDCANCEL, "Cancel", {}}};
    case MB_YESNO: return {{IDYES, "&Yes", {}}, {IDNO, "&No", {}}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry", {}}, {IDCANCEL, "Cancel", {}}};
    default: return {{IDOK, "OK", {}}};
    }
}

// What Escape (or closing the box) answers: Cancel where there is one, else the only button.
int CancelAnswer(const Box& b) {
    for (const Button& button : b.buttons)
        if (button.id == IDCANCEL) return IDCANCEL;
    // MB_YESNO yields 0, so Escape and closing do nothing there. MB_OK yields IDOK.
    return b.buttons.size() == 1 ? b.buttons.front().id : 0;
}

void DrawIcon(HDC dc, UINT type, int x, int y) {
    // The icon comes from bits 4 to 7 of type; when they are zero, nothing is drawn.
    UINT icon = type & 0xF0;
    if (!icon) return;
    COLORREF fill = icon == MB_ICONERROR ? RGB(200, 0, 0) : icon == MB_ICONEXCLAMATION ? RGB(230, 190, 0) : RGB(0, 70, 200);
    const char* glyph = icon == MB_ICONERROR ? "X" : icon == MB_ICONEXCLAMATION ? "!" : icon == MB_ICONQUESTION ? "?" : "i";
    const int r = kIconSize / 2;
    // Plots a filled disc of radius 16, pixel by pixel, centred in the 32-pixel square.
    for (int dy = -r; dy < r; ++dy)
        for (int dx = -r; dx < r; ++dx)
            if (dx * dx + dy * dy < r * r) SetPixel(dc, x + r + dx, y + r + dy, fill);
    // The glyph font is created and deleted on every paint.
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT g{x, y, x + kIconSize, y + kIconSize};
    DrawTextA(dc, glyph, -1, &g, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
}

void Paint(HWND h, Box& b) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT c;
    GetClientRect(h, &c);
    FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
    DrawIcon(dc, b.type, kPad, kPad);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT t = b.textRect;
    DrawTextA(dc, b.text.c_str(), -1, &t, DT_WORDBREAK | DT_NOPREFIX);
    for (size_t i = 0; i < b.buttons.size(); ++i) {
        const Button& button = b.buttons[i];
        RECT r = button.rect;
        bool down = b.pressed == static_cast<int>(i);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        // Classic raised button; the default one has a black frame around it.
        auto line = [&](RECT l, int color) { FillRect(dc, &l, GetSysColorBrush(color)); };
        RECT in = r;
        // The black frame takes the outer pixel, so the bevel of the default button is drawn one
        // pixel further in.
        if (static_cast<int>(i) == b.defaultButton) {
            HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
            FrameRect(dc, &in, black);
            InflateRect(&in, -1, -1);
        }
        // Raised bevel: light on top and left, dark on bottom and right. The colours swap while
        // the button is held, and the label shifts by 1,1.
        line(RECT{in.left, in.top, in.right - 1, in.top + 1}, down ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
        line(RECT{in.left, in.top, in.left + 1, in.bottom - 1}, down ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
        line(RECT{in.left, in.bottom - 1, in.right, in.bottom}, down ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
        line(RECT{in.right - 1, in.top, in.right, in.bottom}, down ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
        RECT label = r;
        if (down) OffsetRect(&label, 1, 1);
        DrawTextA(dc, button.label, -1, &label, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    EndPaint(h, &ps);
}

int ButtonAt(const Box& b, LPARAM lParam) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    for (size_t i = 0; i < b.buttons.size(); ++i)
        if (PtInRect(&b.buttons[i].rect, p)) return static_cast<int>(i);
    return -1;
}

LRESULT CALLBACK BoxProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    Box* b = g_box;
    if (!b) return DefWindowProcA(h, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: Paint(h, *b); return 0;
    case WM_LBUTTONDOWN:
        // Capture is taken only on a hit, so a release outside the box still arrives here.
        b->pressed = ButtonAt(*b, lParam);
        if (b->pressed >= 0) SetCapture(h);
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP: {
        int at = ButtonAt(*b, lParam);
        if (GetCapture() == h) ReleaseCapture();
        // A click counts only if the button is released over the same button it was pressed on.
        // Releasing anywhere else just cancels the press.
        if (at >= 0 && at == b->pressed) b->answer = b->buttons[static_cast<size_t>(at)].id;
        b->pressed = -1;
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_SPACE) b->answer = b->buttons[static_cast<size_t>(b->defaultButton)].id;
        if (wParam == VK_ESCAPE) b->answer = CancelAnswer(*b);
        if (wParam == VK_TAB || wParam == VK_RIGHT || wParam == VK_LEFT) {
            int n = static_cast<int>(b->buttons.size());
            // With three buttons, Left from 0 gives (0 + 2) % 3 = 2, and Tab or Right from 2 gives
            // 0. Only the framed default button moves.
            b->defaultButton = (b->defaultButton + (wParam == VK_LEFT ? n - 1 : 1)) % n;
            InvalidateRect(h, nullptr, FALSE);
        }
        return 0;
    // Matching ignores case, so 'y' and 'Y' both answer &Yes. Labels without '&', such as "OK" and
    // "Cancel", cannot be typed.
    case WM_CHAR:
        // The underlined letter of a button answers with it.
        for (const Button& button : b->buttons)
            if (const char* amp = strchr(button.label, '&'); amp && tolower(amp[1]) == tolower(static_cast<int>(wParam)))
                b->answer = button.id;
        return 0;
    // The window is not destroyed here. The modal loop ends only once answer is nonzero.
    case WM_CLOSE:
        b->answer = CancelAnswer(*b);  // a box without Cancel stays open
        return 0;
    default: return DefWindowProcA(h, message, wParam, lParam);
    }
}

// Centres on the owner's top-level window when it is visible and not minimized, and otherwise on
// the primary screen size. For an owner spanning x 100 to 900 and a 300-wide box, x = 100 + 500 /
// 2 = 350.
RECT CentreOn(HWND owner, int width, int height) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (Window* o = TopLevelOf(FromHandle(owner)); o && o->visible && !o->minimized) area = o->rect;
    int x = area.left + (area.right - area.left - width) / 2, y = area.top + (area.bottom - area.top - height) / 2;
    return RECT{x, y, x + width, y + height};
}

}  // namespace
}  // namespace platform::user

using namespace platform;
using namespace platform::user;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    // Null text becomes empty, and a null caption becomes "Error".
    std::string t = text ? text : "", c = caption ? caption : "Error";
    // Without a backend, the message goes to stderr and IDOK comes back without waiting.
    if (!backend::Init()) {
        // Nobody can see a box: say it where someone may read it.
        std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
        return IDOK;
    }
    RegisterLayerClass("#32770", BoxProc, 0);
    Box box;
    box.text = t;
    box.type = type;
    box.buttons = ButtonsOf(type);
    // MB_DEFBUTTON2 is honoured only when there is a second button. Every other case defaults to
    // the first button.
    if ((type & MB_DEFBUTTON2) && box.buttons.size() > 1) box.defaultButton = 1;

    // Layout: icon, word-wrapped text up to 400 pixels wide, the buttons centred below.
    HDC measure = GetDC(nullptr);
    RECT textSize{0, 0, 400, 0};
    DrawTextA(measure, t.c_str(), -1, &textSize, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ReleaseDC(nullptr, measure);
    // Any icon bit moves the text right by the icon width plus one padding.
    const int textLeft = kPad + ((type & 0xF0) ? kIconSize + kPad : 0);
    // The text row is at least as tall as the icon.
    const int textHeight = std::max(static_cast<int>(textSize.bottom), (type & 0xF0) ? kIconSize : 0);
    // For example, three buttons give 3 * 81 - 6 = 237 pixels.
    const int buttonsWidth = static_cast<int>(box.buttons.size()) * (kButtonWidth + kGap) - kGap;
    // The client area is wide enough for the wider of the text row and the button row.
    const int clientWidth = std::max(textLeft + static_cast<int>(textSize.right) + kPad, buttonsWidth + 2 * kPad);
    const int clientHeight = kPad + textHeight + kPad + kButtonHeight + kPad;
    // Text shorter than the icon is centred vertically against it. The extra pixel of width keeps
    // the word wrap the same as when it was measured.
    box.textRect = RECT{textLeft, kPad + (textHeight - textSize.bottom) / 2, textLeft + textSize.right + 1,
                        kPad + (textHeight - textSize.bottom) / 2 + textSize.bottom};
    // The buttons are centred horizontally in the bottom row.
    int x = (clientWidth - buttonsWidth) / 2;
    for (Button& b : box.buttons) {
        b.rect = RECT{x, clientHeight - kPad - kButtonHeight, x + kButtonWidth, clientHeight - kPad};
        x += kButtonWidth + kGap;
    }
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT outer{0, 0, clientWidth, clientHeight};
    // Converts the client size into the full window size, including caption and frame.
    AdjustWindowRect(&outer, style, FALSE);
    RECT at = CentreOn(owner, outer.right - outer.left, outer.bottom - outer.top);

    Box* outerBox = g_box;
    g_box = &box;
    // Null when the owner is missing or unknown.
    HWND ownerTop = Handle(TopLevelOf(FromHandle(owner)));
    HWND h = CreateWindowExA(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, "#32770", c.c_str(), style, at.left, at.top,
                             at.right - at.left, at.bottom - at.top, ownerTop, nullptr, nullptr, nullptr);
    // If creation fails, g_box is restored and the message falls back to stderr.
    if (!h) {
        g_box = outerBox;
        std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
        return IDOK;
    }
    // The owner is disabled only if it was enabled. Re-enabling it later then restores its earlier
    // state, even when boxes are nested.
    bool ownerWasEnabled = ownerTop && IsWindowEnabled(ownerTop);
    if (ownerWasEnabled) EnableWindow(ownerTop, FALSE);
    ShowWindow(h, SW_SHOW);
    if (g_messageBoxAnswer) {
        DrainQueue();
        box.answer = g_messageBoxAnswer(t, c, type);
    }
    // The loop ends when there is an answer or when the box window has been destroyed.
    RunModalLoop([&] { return box.answer != 0 || !IsWindow(h); });
    if (ownerWasEnabled && IsWindow(ownerTop)) EnableWindow(ownerTop, TRUE);
    if (IsWindow(h)) DestroyWindow(h);
    // The owner is reactivated even if it was never disabled.
    if (ownerTop && IsWindow(ownerTop)) SetActiveWindow(ownerTop);
    g_box = outerBox;
    // A box destroyed without an answer returns CancelAnswer, or IDOK when that is 0. For example,
    // an MB_YESNO box destroyed this way returns IDOK.
    return box.answer ? box.answer : CancelAnswer(box) ? CancelAnswer(box) : IDOK;
}
