// "ComboBox" as a drop-down list: a field showing the selection and a pop-up list to choose from.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "user/popup.h"

namespace platform::controls {

namespace {

struct Item {
    std::string text;
    LPARAM data = 0;
};

struct ComboState {
    std::vector<Item> items;
    int selection = -1;
    int droppedHeight = 0;  // the height the template gives, list included
    HWND list = nullptr;    // the pop-up while dropped
    int hot = -1;           // the list's highlighted item
    int top = 0;            // the list's first row shown
    int beforeDrop = -1;    // the selection when the list dropped down, which Escape gives back
    bool focused = false;
};

int ItemHeight(HWND combo) { return std::max(FontHeight(combo) + 2, 8); }

// The pop-up's height, its border included: as many rows as fit in the dropped height, at most 12.
int ListHeight(HWND combo) {
    ComboState* s = StateOf<ComboState>(combo);
    RECT r;
    GetWindowRect(combo, &r);
    int rows = std::max(1, std::min(static_cast<int>(s->items.size()), 12));
    int height = std::min(rows * ItemHeight(combo) + 2, std::max(s->droppedHeight - (r.bottom - r.top), ItemHeight(combo) + 2));
    if (static_cast<int>(s->items.size()) * ItemHeight(combo) + 2 < height) height = static_cast<int>(s->items.size()) * ItemHeight(combo) + 2;
    return std::max(height, ItemHeight(combo) + 2);
}

int ListRows(HWND combo) { return std::max(1, (ListHeight(combo) - 2) / ItemHeight(combo)); }

// Scrolls the list as little as shows `row`.
void ShowRow(HWND combo, int row) {
    ComboState* s = StateOf<ComboState>(combo);
    if (row < 0) return;
    const int rows = ListRows(combo);
    if (row < s->top) s->top = row;
    else if (row >= s->top + rows) s->top = row - rows + 1;
}

void CloseList(HWND combo) {
    ComboState* s = StateOf<ComboState>(combo);
    if (!s || !s->list) return;
    HWND list = s->list;
    s->list = nullptr;
    if (GetCapture() == list) ReleaseCapture();
    DestroyWindow(list);
    InvalidateRect(combo, nullptr, TRUE);
    NotifyParent(combo, CBN_CLOSEUP);
}

// The parent hears of a selection only when it changes.
void Select(HWND combo, int index) {
    ComboState* s = StateOf<ComboState>(combo);
    if (index == s->selection) return;
    s->selection = index;
    InvalidateRect(combo, nullptr, TRUE);
    NotifyParent(combo, CBN_SELCHANGE);
}

// The user's choice of an item.
void Choose(HWND combo, int index) {
    if (index >= 0 && index < static_cast<int>(StateOf<ComboState>(combo)->items.size())) Select(combo, index);
}

// The item a navigation key leads to from `from`, or -1 for other keys; a page keeps one row of
// the last in sight.
int Step(HWND combo, WPARAM key, int from) {
    const int count = static_cast<int>(StateOf<ComboState>(combo)->items.size());
    const int page = std::max(1, ListRows(combo) - 1);
    int to = from;
    switch (key) {
    case VK_UP: case VK_LEFT: to = from - 1; break;
    case VK_DOWN: case VK_RIGHT: to = from + 1; break;
    case VK_PRIOR: to = from - page; break;
    case VK_NEXT: to = from + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    default: return -1;
    }
    return count > 0 ? std::clamp(to, 0, count - 1) : -1;
}

// The next item after `from` (-1: from the top), round the list, whose text starts with the
// character `c` in either case; -1 for none.
int ItemStartingWith(HWND combo, WPARAM c, int from) {
    const std::vector<Item>& items = StateOf<ComboState>(combo)->items;
    const int count = static_cast<int>(items.size()), wanted = std::tolower(static_cast<int>(c & 0xFF));
    for (int k = 1; k <= count; ++k) {
        const int i = (from + k) % count;
        const std::string& text = items[static_cast<size_t>(i)].text;
        if (!text.empty() && std::tolower(static_cast<unsigned char>(text[0])) == wanted) return i;
    }
    return -1;
}

// A key's way to an item (-1 for none): the selection goes with it, and the open list's highlight.
void MoveTo(HWND combo, int to) {
    ComboState* s = StateOf<ComboState>(combo);
    if (to < 0) return;
    if (s->list) {
        s->hot = to;
        ShowRow(combo, to);
        InvalidateRect(s->list, nullptr, FALSE);
    }
    Select(combo, to);
}

void OpenList(HWND combo) {
    ComboState* s = StateOf<ComboState>(combo);
    if (s->list) return;
    NotifyParent(combo, CBN_DROPDOWN);
    RECT r;
    GetWindowRect(combo, &r);
    HWND owner = combo;
    while (GetWindowLongA(owner, GWL_STYLE) & WS_CHILD) owner = GetParent(owner);
    s->hot = s->beforeDrop = s->selection;
    s->top = 0;
    ShowRow(combo, s->hot);
    // The keyboard stays with the combo box: the list is never active, whoever gives it the keyboard.
    // It has the mouse, so that a click anywhere else takes it up.
    const RECT at{r.left, r.bottom, r.right, r.bottom + ListHeight(combo)};
    s->list = platform::user::CreatePopup(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kComboListClass,
                                          WS_POPUP | WS_BORDER, at, r, owner);
    if (!s->list) return;
    SetWindowLongPtrA(s->list, kStateSlot, reinterpret_cast<LONG_PTR>(combo));
    ShowWindow(s->list, SW_SHOWNOACTIVATE);
    SetCapture(s->list);
    InvalidateRect(s->list, nullptr, TRUE);
    InvalidateRect(combo, nullptr, TRUE);
}

// Keys while the list is down: the selection follows the highlight, Enter, F4 and Alt+arrow take
// it up, Escape takes it up with the selection it dropped down with. Every key stays here.
void ListKey(HWND combo, WPARAM key, bool alt) {
    ComboState* s = StateOf<ComboState>(combo);
    if (key == VK_RETURN || key == VK_F4 || (alt && (key == VK_UP || key == VK_DOWN))) {
        const int hot = s->hot;
        CloseList(combo);
        Choose(combo, hot);
    } else if (key == VK_ESCAPE) {
        const int before = s->beforeDrop < static_cast<int>(s->items.size()) ? s->beforeDrop : -1;
        CloseList(combo);
        Select(combo, before);
    } else {
        MoveTo(combo, Step(combo, key, s->hot));
    }
}

void PaintField(HWND combo) {
    ComboState* s = StateOf<ComboState>(combo);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(combo, &ps);
    RECT c;
    GetClientRect(combo, &c);
    bool enabled = IsWindowEnabled(combo);
    FillColour(dc, c, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    DrawSunken(dc, c);
    int arrowWidth = GetSystemMetrics(SM_CXVSCROLL);
    RECT arrow{c.right - 2 - arrowWidth, c.top + 2, c.right - 2, c.bottom - 2};
    FillColour(dc, arrow, COLOR_BTNFACE);
    DrawRaised(dc, arrow, s->list != nullptr);
    int ax = (arrow.left + arrow.right) / 2, ay = (arrow.top + arrow.bottom) / 2 - 1;
    COLORREF arrowColour = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int i = 0; i < 4; ++i) Line(dc, ax - 3 + i, ay + i, ax + 4 - i, ay + i, arrowColour);
    RECT field{c.left + 3, c.top + 3, arrow.left - 1, c.bottom - 3};
    HGDIOBJ old = SelectControlFont(dc, combo);
    SetBkMode(dc, TRANSPARENT);
    if (s->focused && !s->list) {
        FillColour(dc, field, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }
    if (s->selection >= 0) {
        RECT text = field;
        text.left += 2;
        DrawTextA(dc, s->items[static_cast<size_t>(s->selection)].text.c_str(), -1, &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (s->focused && !s->list) DrawFocusRect(dc, field);
    SelectObject(dc, old);
    EndPaint(combo, &ps);
}

// The field is one item high; the template's height is the dropped height.
void FitHeight(HWND combo) {
    RECT r;
    GetWindowRect(combo, &r);
    SetWindowPos(combo, nullptr, 0, 0, r.right - r.left, ItemHeight(combo) + 6, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK ComboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (CommonMessage<ComboState>(combo, message, wParam, lParam, &result)) {
        if (message == WM_SETFONT) FitHeight(combo);
        return result;
    }
    ComboState* s = StateOf<ComboState>(combo);
    const int count = static_cast<int>(s->items.size());
    switch (message) {
    case WM_CREATE: {
        RECT r;
        GetWindowRect(combo, &r);
        s->droppedHeight = r.bottom - r.top;
        FitHeight(combo);
        return 0;
    }
    case WM_PAINT: PaintField(combo); return 0;
    case WM_ERASEBKGND: return 1;
    // Letters typed in it are its own, as in a list box, and no mnemonics; once down, its list takes every key.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->list ? DLGC_WANTALLKEYS : 0);
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        Item item{lParam ? reinterpret_cast<const char*>(lParam) : "", 0};
        int at = message == CB_INSERTSTRING && static_cast<int>(wParam) >= 0 ? std::min(static_cast<int>(wParam), count) : count;
        if (message == CB_ADDSTRING && (GetWindowLongA(combo, GWL_STYLE) & CBS_SORT))
            at = static_cast<int>(std::upper_bound(s->items.begin(), s->items.end(), item.text,
                                                   [](const std::string& t, const Item& i) { return t < i.text; }) -
                                  s->items.begin());
        s->items.insert(s->items.begin() + at, item);
        if (s->selection >= at) ++s->selection;
        return at;
    }
    case CB_DELETESTRING: {
        int at = static_cast<int>(wParam);
        if (at < 0 || at >= count) return CB_ERR;
        s->items.erase(s->items.begin() + at);
        if (s->selection == at) s->selection = -1;
        else if (s->selection > at) --s->selection;
        InvalidateRect(combo, nullptr, TRUE);
        return count - 1;
    }
    case CB_RESETCONTENT:
        s->items.clear();
        s->selection = -1;
        InvalidateRect(combo, nullptr, TRUE);
        return CB_OKAY;
    case CB_GETCOUNT: return count;
    case CB_GETCURSEL: return s->selection;
    case CB_SETCURSEL: {
        // A selection the program makes is not the user's: no notification.
        int at = static_cast<int>(wParam);
        s->selection = at >= 0 && at < count ? at : -1;
        InvalidateRect(combo, nullptr, TRUE);
        return at >= 0 && at < count ? at : CB_ERR;
    }
    case CB_GETITEMDATA: {
        int at = static_cast<int>(wParam);
        return at >= 0 && at < count ? s->items[static_cast<size_t>(at)].data : CB_ERR;
    }
    case CB_SETITEMDATA: {
        int at = static_cast<int>(wParam);
        if (at < 0 || at >= count) return CB_ERR;
        s->items[static_cast<size_t>(at)].data = lParam;
        return CB_OKAY;
    }
    case CB_GETLBTEXTLEN: {
        int at = static_cast<int>(wParam);
        return at >= 0 && at < count ? static_cast<LRESULT>(s->items[static_cast<size_t>(at)].text.size()) : CB_ERR;
    }
    case CB_GETLBTEXT: {
        int at = static_cast<int>(wParam);
        if (at < 0 || at >= count || !lParam) return CB_ERR;
        const std::string& text = s->items[static_cast<size_t>(at)].text;
        std::copy(text.begin(), text.end(), reinterpret_cast<char*>(lParam));
        reinterpret_cast<char*>(lParam)[text.size()] = '\0';
        return static_cast<LRESULT>(text.size());
    }
    case CB_SHOWDROPDOWN:
        if (wParam) OpenList(combo);
        else CloseList(combo);
        return TRUE;
    case CB_GETDROPPEDSTATE: return s->list != nullptr;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // a second press soon after the first drops the list or takes it up all the same
        SetFocus(combo);
        if (s->list) CloseList(combo);
        else OpenList(combo);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN: {
        // Alt+Up and Alt+Down come as system keys; other system keys are the window's (Alt+F4).
        const bool alt = (lParam & (LPARAM{1} << 29)) != 0, arrow = wParam == VK_UP || wParam == VK_DOWN;
        if (message == WM_SYSKEYDOWN && !(alt && arrow)) break;
        if (s->list) ListKey(combo, wParam, alt);
        else if (wParam == VK_F4 || (alt && arrow)) OpenList(combo);
        else MoveTo(combo, Step(combo, wParam, s->selection));
        return 0;
    }
    case WM_CHAR: MoveTo(combo, ItemStartingWith(combo, wParam, s->list ? s->hot : s->selection)); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = message == WM_SETFOCUS;
        if (!s->focused) CloseList(combo);  // the list goes with the keyboard
        InvalidateRect(combo, nullptr, TRUE);
        return 0;
    case WM_ENABLE:
        if (!wParam) CloseList(combo);
        InvalidateRect(combo, nullptr, TRUE);
        return 0;
    case WM_DESTROY: CloseList(combo); return 0;
    default: break;
    }
    return DefWindowProcA(combo, message, wParam, lParam);
}

// The pop-up list; its state slot holds the combo box it belongs to.
LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND combo = reinterpret_cast<HWND>(GetWindowLongPtrA(list, kStateSlot));
    ComboState* s = combo && IsWindow(combo) ? StateOf<ComboState>(combo) : nullptr;
    if (!s || s->list != list) return DefWindowProcA(list, message, wParam, lParam);
    const int rowHeight = ItemHeight(combo);
    auto rowAt = [&](LPARAM lp) { return s->top + GET_Y_LPARAM(lp) / rowHeight; };
    // The mouse is the list's while it is down: points outside it are elsewhere.
    auto inside = [&](LPARAM lp) {
        RECT c;
        GetClientRect(list, &c);
        return PtInRect(&c, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}) != FALSE;
    };
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(list, &ps);
        RECT c;
        GetClientRect(list, &c);
        FillColour(dc, c, COLOR_WINDOW);
        HGDIOBJ old = SelectControlFont(dc, combo);
        SetBkMode(dc, TRANSPARENT);
        for (size_t i = static_cast<size_t>(s->top); i < s->items.size(); ++i) {
            RECT row{c.left, (static_cast<int>(i) - s->top) * rowHeight, c.right, (static_cast<int>(i) - s->top + 1) * rowHeight};
            bool hot = static_cast<int>(i) == s->hot;
            if (hot) FillColour(dc, row, COLOR_HIGHLIGHT);
            SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            row.left += 2;
            DrawTextA(dc, s->items[i].text.c_str(), -1, &row, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        SelectObject(dc, old);
        EndPaint(list, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (int row = rowAt(lParam); inside(lParam) && row != s->hot && row >= 0 && row < static_cast<int>(s->items.size())) {
            s->hot = row;
            InvalidateRect(list, nullptr, FALSE);
        }
        return 0;
    // A press elsewhere takes the list up with the selection as it is, as the keyboard leaving does;
    // the release of the press that dropped it, over the field, leaves it down.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (!inside(lParam)) CloseList(combo);
        return 0;
    case WM_LBUTTONUP: {
        if (!inside(lParam)) return 0;
        int row = rowAt(lParam);
        CloseList(combo);
        Choose(combo, row);
        return 0;
    }
    case WM_CANCELMODE: CloseList(combo); return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcA(list, message, wParam, lParam);
    }
}

}  // namespace

HWND DroppedList(HWND combo) {
    ComboState* s = IsWindow(combo) ? StateOf<ComboState>(combo) : nullptr;
    return s ? s->list : nullptr;
}

RECT DroppedItemRect(HWND combo, int index) {
    ComboState* s = IsWindow(combo) ? StateOf<ComboState>(combo) : nullptr;
    if (!s || !s->list) return RECT{};
    RECT c;
    GetClientRect(s->list, &c);
    const int height = ItemHeight(combo), y = (index - s->top) * height;
    return RECT{0, y, c.right, y + height};
}

void RegisterComboBox() {
    RegisterControlClass("ComboBox", ComboProc, CS_DBLCLKS);
    RegisterControlClass(kComboListClass, ListProc, CS_SAVEBITS);
}

}  // namespace platform::controls
