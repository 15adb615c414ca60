// Menus, the system menu, and its tracking loop in a popup drawn by the layer.
#include "user/menu.h"

#include <algorithm>
#include <functional>
#include <set>

#include "user/popup.h"
#include "user/queue.h"

namespace platform::user {

// When this is set, Track empties the queue and asks it for the chosen id, passing the menu
// handle. It then marks tracking done before the modal loop starts, so the popup closes again
// without any user input.
std::function<UINT(HMENU)> g_menuChooser;  // test hooks

namespace {

// Holds every Menu that CreatePopupMenu has made and DestroyMenu has not yet removed. MenuOf
// accepts a handle only if its pointer is in this set, so destroyed or unknown handles give null.
std::set<Menu*> g_menus;
// Pixel sizes for Track's layout. Each text row is 18 high and each separator 8, and the margin of
// 3 pads the popup on every side.
constexpr int kItemHeight = 18, kSeparatorHeight = 8, kMargin = 3;

// With MF_BYPOSITION in flags, item is an index and an out-of-range index gives null. Otherwise
// item is an id, and the first non-separator item with that id is returned. Separators are skipped
// because AppendMenuA gives them id 0, so FindItem(m, 0, 0) never lands on one.
MenuItem* FindItem(Menu* m, UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
    for (MenuItem& i : m->items)
        if (!(i.flags & MF_SEPARATOR) && i.id == item) return &i;
    return nullptr;
}

// GetSystemMenu builds this menu lazily. Its ids are the SC_ commands that TrackSystemMenu later
// posts as WM_SYSCOMMAND, and it grays or enables them every time the menu opens.
HMENU DefaultSystemMenu() {
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenuA(m, MF_STRING, SC_MOVE, "&Move");
    AppendMenuA(m, MF_STRING, SC_SIZE, "&Size");
    AppendMenuA(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    return m;
}

// The popup's state while it is open.
struct Tracking {
    Menu* menu = nullptr;
    // Index into menu->items of the highlighted row, or -1 for none. Mouse movement can leave it
    // on a separator or a grayed row, so painting and Enter check Selectable again.
    int hot = -1;
    // Id of the picked item, and 0 while nothing is picked; Track returns it.
    UINT chosen = 0;
    // Set by PopupProc or by the test hook; it ends RunModalLoop.
    bool done = false;
    // One client rectangle per item, in the order of menu->items. Track computes them before the
    // popup window exists.
    std::vector<RECT> itemRects;
};
// Points at the innermost open popup. Track saves the previous value and restores it afterwards,
// so a nested menu leaves the outer one's state intact.
Tracking* g_tracking = nullptr;

// A linear hit test that returns the first row containing the point, or -1. Separators can be
// returned too, and callers filter them with Selectable.
int ItemAt(const Tracking& t, POINT client) {
    for (size_t i = 0; i < t.itemRects.size(); ++i)
        if (PtInRect(&t.itemRects[i], client)) return static_cast<int>(i);
    return -1;
}

// Separators, grayed items and disabled items can be neither highlighted nor chosen.
bool Selectable(const MenuItem& i) { return !(i.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

void PaintPopup(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT c;
    GetClientRect(h, &c);
    FillRect(dc, &c, GetSysColorBrush(COLOR_MENU));
    SetBkMode(dc, TRANSPARENT);
    const Tracking& t = *g_tracking;
    for (size_t i = 0; i < t.menu->items.size(); ++i) {
        const MenuItem& item = t.menu->items[i];
        RECT r = t.itemRects[i];
        if (item.flags & MF_SEPARATOR) {
            RECT line{r.left + 1, r.top + 3, r.right - 1, r.top + 4};
            FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
            OffsetRect(&line, 0, 1);
            FillRect(dc, &line, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            continue;
        }
        bool hot = static_cast<int>(i) == t.hot && Selectable(item);
        if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        // Grayed text takes precedence over highlighting. Highlight text is used only on a hot row
        // that can be selected.
        SetTextColor(dc, GetSysColor((item.flags & MF_GRAYED) ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        if (item.flags & MF_CHECKED) {
            // The check mark sits in a 14-pixel column at the left. Labels start at 20 pixels, so
            // the two never overlap.
            RECT mark{r.left + 4, r.top, r.left + 18, r.bottom};
            DrawTextA(dc, "\xD7", -1, &mark, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        }
        // "Text\tAccelerator": the accelerator is right-aligned.
        std::string label = item.text, accel;
        // For example, "&Close\tAlt+F4" splits into the label "&Close" and the accelerator
        // "Alt+F4". Without a tab, accel stays empty and the second DrawTextA draws nothing.
        if (size_t tab = label.find('\t'); tab != std::string::npos) {
            accel = label.substr(tab + 1);
            label.resize(tab);
        }
        // Both strings share this rectangle. The label is left-aligned and the accelerator
        // right-aligned, 8 pixels in from the row's right edge.
        RECT text{r.left + 20, r.top, r.right - 8, r.bottom};
        DrawTextA(dc, label.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER);
        DrawTextA(dc, accel.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, &c, frame);
    DeleteObject(frame);
    EndPaint(h, &ps);
}

LRESULT CALLBACK PopupProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive while no popup is being tracked get default handling only.
    if (!g_tracking) return DefWindowProcA(h, message, wParam, lParam);
    Tracking& t = *g_tracking;
    switch (message) {
    case WM_PAINT: PaintPopup(h); return 0;
    case WM_MOUSEMOVE: {
        // The hot row follows the pointer even onto separators, and becomes -1 off every row. The
        // popup is repainted only when the hot row changes.
        int hot = ItemAt(t, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (hot != t.hot) {
            t.hot = hot;
            InvalidateRect(h, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        RECT c;
        GetClientRect(h, &c);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The capture set in Track sends presses anywhere on screen here. A press inside picks
        // nothing, because the choice happens on release, so press, drag and release over an item
        // chooses it.
        if (!PtInRect(&c, p)) t.done = true;  // a press outside closes the menu
        return 0;
    }
    case WM_LBUTTONUP: {
        int i = ItemAt(t, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // Releasing over a separator, over a grayed row or outside every row keeps the menu open.
        if (i >= 0 && Selectable(t.menu->items[static_cast<size_t>(i)])) {
            t.chosen = t.menu->items[static_cast<size_t>(i)].id;
            t.done = true;
        }
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        int n = static_cast<int>(t.menu->items.size());
        // Escape and Alt close the menu without choosing, so chosen stays 0.
        if (wParam == VK_ESCAPE || wParam == VK_MENU) t.done = true;
        if ((wParam == VK_DOWN || wParam == VK_UP) && n > 0) {
            int step = wParam == VK_DOWN ? 1 : -1;
            // From no item, Down comes to the first and Up to the last.
            for (int k = 0, i = t.hot < 0 && step < 0 ? 0 : t.hot; k < n; ++k) {
                // This modulo never goes negative. With n = 6 and i = 0, a step of -1 gives ((-1 %
                // 6) + 6) % 6 = 5.
                i = ((i + step) % n + n) % n;
                if (Selectable(t.menu->items[static_cast<size_t>(i)])) {
                    t.hot = i;
                    break;
                }
            }
            InvalidateRect(h, nullptr, FALSE);
        }
        if (wParam == VK_RETURN && t.hot >= 0 && Selectable(t.menu->items[static_cast<size_t>(t.hot)])) {
            t.chosen = t.menu->items[static_cast<size_t>(t.hot)].id;
            t.done = true;
        }
        return 0;
    }
    // Cancel mode closes the menu without a choice.
    case WM_CANCELMODE: t.done = true; return 0;
    default: return DefWindowProcA(h, message, wParam, lParam);
    }
}

// The loop shared by the system menu and TrackPopupMenu: the chosen id, 0 when cancelled. The
// menu opens under `from` (a screen rectangle; an empty one at a point), from its left edge.
UINT Track(Window* owner, Menu* menu, HMENU handle, const RECT& from) {
    // The popup window class is registered on each call, before the window is created.
    RegisterLayerClass("#32768", PopupProc, CS_SAVEBITS);
    Tracking t;
    t.menu = menu;
    HDC measure = GetDC(nullptr);
    // The width has a floor of 120. y sums the row heights, starting below the top margin.
    int width = 120, y = kMargin;
    for (const MenuItem& i : menu->items) {
        int h = (i.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        RECT text{0, 0, 1000, 0};
        std::string label = i.text;
        std::replace(label.begin(), label.end(), '\t', ' ');
        // Tabs become spaces, and six spaces are appended, to leave a gap between label and
        // accelerator. The extra 28 pixels cover the 20-pixel left text offset plus the 8-pixel
        // right inset.
        DrawTextA(measure, (label + "      ").c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
        width = std::max(width, static_cast<int>(text.right) + 28);
        // The right edge is left at 0 for now, because the widest row, known only after the loop,
        // sets it for every row.
        t.itemRects.push_back(RECT{kMargin, y, 0, y + h});
        y += h;
    }
    ReleaseDC(nullptr, measure);
    for (RECT& r : t.itemRects) r.right = width - kMargin;
    Tracking* outer = g_tracking;
    g_tracking = &t;
    // The popup opens below `from`, starting at its left edge. For five items and one separator, y
    // = 3 + 5*18 + 8 = 101, so the popup is 104 high.
    const RECT at{from.left, from.bottom, from.left + width, from.bottom + y + kMargin};
    HWND popup = CreatePopup(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "#32768", WS_POPUP, at, from, Handle(owner));
    if (popup) {
        // Focus is remembered so that it can be handed back after the popup closes.
        HWND had = GetFocus();
        // SW_SHOWNA shows the popup without activating it. Capture then routes all mouse input to
        // it, and focus routes keys to it.
        ShowWindow(popup, SW_SHOWNA);
        SetCapture(popup);
        SetFocus(popup);
        if (g_menuChooser) {
            DrainQueue();
            t.chosen = g_menuChooser(handle);
            t.done = true;
        }
        // The loop ends once an item is chosen or the menu is cancelled. It also ends if the popup
        // or the owner is destroyed in the meantime, which shows up as FromHandle returning null.
        RunModalLoop([&] { return t.done || !FromHandle(popup) || !FromHandle(Handle(owner)); });
        // Capture is released only if the popup still holds it.
        if (GetCapture() == popup) ReleaseCapture();
        DestroyWindow(popup);
        if (had && IsWindow(had)) SetFocus(had);  // the keys go back where they went before
    }
    g_tracking = outer;
    return t.chosen;
}

}  // namespace

// An HMENU is the Menu pointer itself. It is accepted only while it is registered in g_menus.
Menu* MenuOf(HMENU handle) {
    auto* m = reinterpret_cast<Menu*>(handle);
    return g_menus.count(m) ? m : nullptr;
}

void TrackSystemMenu(Window* w, const RECT& from) {
    HMENU handle = GetSystemMenu(Handle(w), FALSE);
    Menu* menu = MenuOf(handle);
    if (!menu) return;
    HWND h = Handle(w);
    // What the current state allows.
    EnableMenuItem(handle, SC_RESTORE, w->minimized ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(handle, SC_MOVE, w->minimized ? MF_GRAYED : MF_ENABLED);
    EnableMenuItem(handle, SC_SIZE, (w->style & WS_THICKFRAME) && !w->minimized ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(handle, SC_MINIMIZE, (w->style & WS_MINIMIZEBOX) && !w->minimized ? MF_ENABLED : MF_GRAYED);
    // Any sent message can lead the window to destroy itself. That is why each later step
    // re-checks FromHandle on the saved handle instead of trusting w.
    Send(w, WM_ENTERMENULOOP, FALSE, 0);
    if (FromHandle(h)) Send(w, WM_INITMENU, reinterpret_cast<WPARAM>(handle), 0);
    if (FromHandle(h)) Send(w, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle), MAKELPARAM(0, TRUE));
    UINT chosen = FromHandle(h) ? Track(w, menu, handle, from) : 0;
    if (FromHandle(h)) Send(w, WM_EXITMENULOOP, FALSE, 0);
    // The command is posted rather than sent, so it runs after tracking has finished. Its lParam
    // carries the point the menu opened at.
    if (chosen && FromHandle(h)) PostMessageA(h, WM_SYSCOMMAND, chosen, MAKELPARAM(from.left, from.bottom));
}

}  // namespace platform::user

using namespace platform::user;

// The handle is the address of the new Menu, which is registered so that MenuOf can validate it
// later.
HMENU CreatePopupMenu() {
    auto* m = new Menu;
    g_menus.insert(m);
    return reinterpret_cast<HMENU>(m);
}

// Menu bars and popup menus are the same kind of object here.
HMENU CreateMenu() { return CreatePopupMenu(); }

// The menu is unregistered before it is deleted, so MenuOf can never return the freed pointer. A
// second call for the same handle returns FALSE.
BOOL DestroyMenu(HMENU handle) {
    Menu* m = MenuOf(handle);
    if (!m) return FALSE;
    g_menus.erase(m);
    delete m;
    return TRUE;
}

// With revert, the custom menu is destroyed and null is returned. The next call without revert
// then rebuilds the default menu.
HMENU GetSystemMenu(HWND handle, BOOL revert) {
    Window* w = FromHandle(handle);
    if (!w) return nullptr;
    if (revert) {
        if (w->systemMenu) DestroyMenu(w->systemMenu);
        w->systemMenu = nullptr;
        return nullptr;
    }
    if (!w->systemMenu) w->systemMenu = DefaultSystemMenu();
    return w->systemMenu;
}

BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR id, LPCSTR text) {
    Menu* m = MenuOf(handle);
    if (!m) return FALSE;
    // Separators and null text are stored with empty text. The id is narrowed to UINT.
    m->items.push_back(MenuItem{static_cast<UINT>(id), flags, (flags & MF_SEPARATOR) || !text ? "" : text});
    return TRUE;
}

// Returns the previous MF_CHECKED bit, or (DWORD)-1 if the menu or item is unknown. The check
// argument serves both as the lookup mode (MF_BYPOSITION) and as the new state.
DWORD CheckMenuItem(HMENU handle, UINT item, UINT check) {
    Menu* m = MenuOf(handle);
    MenuItem* i = m ? FindItem(m, item, check) : nullptr;
    if (!i) return static_cast<DWORD>(-1);
    DWORD old = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

// Returns the previous gray and disabled bits. Passing MF_ENABLED, which is zero, clears both
// bits.
BOOL EnableMenuItem(HMENU handle, UINT item, UINT enable) {
    Menu* m = MenuOf(handle);
    MenuItem* i = m ? FindItem(m, item, enable) : nullptr;
    if (!i) return -1;
    BOOL old = static_cast<BOOL>(i->flags & (MF_GRAYED | MF_DISABLED));
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

// The item's index is recovered from the pointer that FindItem returned. Later items move down by
// one position, which changes any MF_BYPOSITION indices past it.
BOOL DeleteMenu(HMENU handle, UINT item, UINT flags) {
    Menu* m = MenuOf(handle);
    MenuItem* i = m ? FindItem(m, item, flags) : nullptr;
    if (!i) return FALSE;
    m->items.erase(m->items.begin() + (i - m->items.data()));
    return TRUE;
}

// Returns -1 for a handle that MenuOf rejects.
int GetMenuItemCount(HMENU handle) {
    Menu* m = MenuOf(handle);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// The reserved int and the rectangle are ignored. The anchor is an empty rectangle at (x, y), so
// the menu's top-left corner lands on that point.
BOOL TrackPopupMenu(HMENU handle, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    Menu* m = MenuOf(handle);
    Window* w = FromHandle(owner);
    if (!m || !w) return FALSE;
    // wParam TRUE marks a popup menu loop, where TrackSystemMenu passes FALSE.
    Send(w, WM_ENTERMENULOOP, TRUE, 0);
    UINT chosen = Track(w, m, handle, RECT{x, y, x, y});
    if (FromHandle(owner)) Send(w, WM_EXITMENULOOP, TRUE, 0);
    // With TPM_RETURNCMD, the chosen id (0 when cancelled) is returned and nothing is posted.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen && FromHandle(owner)) PostMessageA(owner, WM_COMMAND, chosen, 0);
    return chosen != 0;
}
