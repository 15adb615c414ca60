// "SysTabControl32": a row of tabs over a framed display area.
#include <algorithm>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "controls/tab.h"
#include "resources/icons.h"

namespace platform::controls {

namespace {

// A single tab: its label, the caller's TCIF_PARAM value, and an icon handle set through
// kTabSetItemIcon. Only the handle is kept.
struct Tab {
    std::string text;
    LPARAM data = 0;
    HICON icon = nullptr;
};

struct TabState {
    std::vector<Tab> tabs;
    // -1 means that no tab is selected. The first insert makes it 0, and only TCM_DELETEALLITEMS
    // sets it back to -1.
    int selection = -1;
    bool focused = false;
};

constexpr int kIconSize = 16;

// The row fits whichever is larger, the text plus 6 or the icon plus 4. For example, a font height
// of 13 gives max(19, 20) = 20.
int RowHeight(HWND tab) { return std::max(FontHeight(tab) + 6, kIconSize + 4); }

// Lays the tabs out left to right from x = 2, all with top 2 and the row's height. Each tab is as
// wide as its single-line text plus 12, plus 20 when it has an icon: a 40-pixel label with an icon
// at x = 2 spans 2..74. The layout is recomputed on every call from the current font, so painting,
// hit-testing and TCM_GETITEMRECT all agree.
std::vector<RECT> TabRects(HWND tab) {
    TabState* s = StateOf<TabState>(tab);
    std::vector<RECT> rects;
    HDC dc = GetDC(tab);
    HGDIOBJ old = SelectControlFont(dc, tab);
    int x = 2, h = RowHeight(tab);
    for (const Tab& t : s->tabs) {
        RECT size{0, 0, 0, 0};
        DrawTextA(dc, t.text.c_str(), -1, &size, DT_CALCRECT | DT_SINGLELINE);
        int width = size.right + 12 + (t.icon ? kIconSize + 4 : 0);
        rects.push_back(RECT{x, 2, x + width, 2 + h});
        x += width;
    }
    SelectObject(dc, old);
    ReleaseDC(tab, dc);
    return rects;
}

void DrawIcon(HDC dc, HICON icon, int x, int y) {
    const std::vector<IconImage>* images = resources::IconImages(icon);
    if (!images || images->empty()) return;
    // The first image is the fallback. The loop keeps the last image that is exactly 16 pixels
    // wide.
    const IconImage* best = &images->front();
    for (const IconImage& image : *images)
        if (image.width == kIconSize) best = &image;
    for (int row = 0; row < kIconSize; ++row)
        for (int column = 0; column < kIconSize; ++column) {
            // Nearest-neighbour scaling. A 32-pixel image, for example, samples source column 2 *
            // column and source row 2 * row.
            int sx = column * best->width / kIconSize, sy = row * best->height / kIconSize;
            uint32_t argb = best->pixels[static_cast<size_t>(sy) * best->width + sx];
            // Pixels are ARGB with alpha in the top byte. Alpha below 128 is skipped, so each
            // pixel is either drawn fully or not at all.
            if ((argb >> 24) < 128) continue;
            SetPixel(dc, x + column, y + row, RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
        }
}

void Paint(HWND tab) {
    TabState* s = StateOf<TabState>(tab);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(tab, &ps);
    RECT c;
    GetClientRect(tab, &c);
    FillRect(dc, &c, ParentBrush(tab, dc, WM_CTLCOLORSTATIC));
    int h = RowHeight(tab);
    // The display area starts below the tab row; the tabs drawn afterwards overlap its top edge.
    RECT body{c.left, c.top + 2 + h, c.right, c.bottom};
    DrawRaised(dc, body, false);
    HGDIOBJ old = SelectControlFont(dc, tab);
    SetBkMode(dc, TRANSPARENT);
    std::vector<RECT> rects = TabRects(tab);
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT r = rects[i];
        bool selected = static_cast<int>(i) == s->selection;
        // The selected tab grows 2 pixels on every side and reaches one pixel into the body,
        // covering the body's top border so the tab joins the page. Unselected tabs sit 2 pixels
        // lower and stop at the border.
        if (selected) InflateRect(&r, 2, 2);
        else r.top += 2;
        r.bottom = body.top + (selected ? 1 : 0);
        FillColour(dc, r, COLOR_BTNFACE);
        // Bevel: highlight runs along the left and the top, a single pixel rounds the corner, and
        // shadow plus dark shadow run down the right side. Nothing is drawn along the bottom.
        FillColour(dc, RECT{r.left, r.top + 2, r.left + 1, r.bottom}, COLOR_BTNHIGHLIGHT);
        FillColour(dc, RECT{r.left + 2, r.top, r.right - 2, r.top + 1}, COLOR_BTNHIGHLIGHT);
        SetPixel(dc, r.left + 1, r.top + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        FillColour(dc, RECT{r.right - 2, r.top + 1, r.right - 1, r.bottom}, COLOR_BTNSHADOW);
        FillColour(dc, RECT{r.right - 1, r.top + 2, r.right, r.bottom}, COLOR_3DDKSHADOW);
        int x = r.left + 6;
        const Tab& t = s->tabs[i];
        if (t.icon) {
            DrawIcon(dc, t.icon, x, r.top + (r.bottom - r.top - kIconSize) / 2);
            x += kIconSize + 4;
        }
        RECT label{x, r.top, r.right - 4, r.bottom};
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextA(dc, t.text.c_str(), -1, &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (selected && s->focused) {
            // The focus box hugs the label, inset 3 pixels from the top and bottom.
            RECT focus{label.left - 2, label.top + 3, label.right, label.bottom - 3};
            DrawFocusRect(dc, focus);
        }
    }
    SelectObject(dc, old);
    // Before the paint ends, so that the pages' repaint is shown with it.
    RepaintWindowsAbove(tab);
    EndPaint(tab, &ps);
}

// The user picks a tab: the parent may refuse (TCN_SELCHANGING), then hears TCN_SELCHANGE.
void Pick(HWND tab, int index) {
    TabState* s = StateOf<TabState>(tab);
    // Out-of-range indices and the current tab do nothing, so arrow keys at either end send no
    // notification.
    if (index < 0 || index >= static_cast<int>(s->tabs.size()) || index == s->selection) return;
    HWND parent = GetParent(tab);
    NMHDR hdr{tab, static_cast<UINT_PTR>(GetDlgCtrlID(tab)), TCN_SELCHANGING};
    // A nonzero reply to TCN_SELCHANGING keeps the old selection, and TCN_SELCHANGE is not sent.
    if (parent && SendMessageA(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr))) return;
    s->selection = index;
    InvalidateRect(tab, nullptr, TRUE);
    hdr.code = TCN_SELCHANGE;
    if (parent) SendMessageA(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

LRESULT CALLBACK TabProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (CommonMessage<TabState>(tab, message, wParam, lParam, &result)) return result;
    TabState* s = StateOf<TabState>(tab);
    // Read before the switch, so TCM_INSERTITEMA sees the size before its insertion.
    const int count = static_cast<int>(s->tabs.size());
    switch (message) {
    case WM_PAINT: Paint(tab); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TCM_GETITEMCOUNT: return count;
    case TCM_INSERTITEMA: {
        const TCITEMA* item = reinterpret_cast<const TCITEMA*>(lParam);
        if (!item) return -1;
        Tab t;
        // The text is copied into the tab's string, so the caller's buffer need not outlive the
        // call.
        if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
        if (item->mask & TCIF_PARAM) t.data = item->lParam;
        // A position past the end appends. For example, wParam 7 with 3 tabs inserts at 3 and
        // returns 3.
        int at = std::clamp(static_cast<int>(wParam), 0, count);
        s->tabs.insert(s->tabs.begin() + at, t);
        // The first insert selects tab 0. Any later insert at or before the selected index shifts
        // the selection by one, so the same tab stays selected.
        if (s->selection < 0) s->selection = 0;
        else if (s->selection >= at && count > 0) ++s->selection;
        InvalidateRect(tab, nullptr, TRUE);
        return at;
    }
    case TCM_DELETEALLITEMS:
        s->tabs.clear();
        s->selection = -1;
        InvalidateRect(tab, nullptr, TRUE);
        return TRUE;
    case TCM_GETCURSEL:
    // Focus and selection are one index here.
    case TCM_GETCURFOCUS: return s->selection;
    // Without TCS_BUTTONS the focus is the selection, and moving it is the user's pick.
    case TCM_SETCURFOCUS: Pick(tab, static_cast<int>(wParam)); return 0;
    // Unlike Pick, this sends no notifications. It returns the previous selection, or -1 for an
    // out-of-range index.
    case TCM_SETCURSEL: {
        int old = s->selection, at = static_cast<int>(wParam);
        if (at < 0 || at >= count) return -1;
        s->selection = at;
        InvalidateRect(tab, nullptr, TRUE);
        return old;
    }
    case TCM_GETITEMRECT: {
        std::vector<RECT> rects = TabRects(tab);
        int at = static_cast<int>(wParam);
        // The rectangle is in the tab control's client coordinates.
        if (at < 0 || at >= count || !lParam) return FALSE;
        *reinterpret_cast<RECT*>(lParam) = rects[static_cast<size_t>(at)];
        return TRUE;
    }
    case TCM_ADJUSTRECT: {
        // FALSE: the display area of a window rectangle; TRUE: the window for a display area.
        RECT* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return 0;
        // The top inset is 2 above the row, the row itself, and 2 for the body's border; the sides
        // and bottom use 4. With row height 20, a window rectangle {0,0,200,150} passed with FALSE
        // becomes {4,24,196,146}.
        int top = 2 + RowHeight(tab) + 2;
        if (wParam) {
            r->left -= 4, r->top -= top, r->right += 4, r->bottom += 4;
        } else {
            r->left += 4, r->top += top, r->right -= 4, r->bottom -= 4;
        }
        return 0;
    }
    case kTabSetItemIcon: {
        int at = static_cast<int>(wParam);
        if (at < 0 || at >= count) return FALSE;
        s->tabs[static_cast<size_t>(at)].icon = reinterpret_cast<HICON>(lParam);
        InvalidateRect(tab, nullptr, TRUE);
        return TRUE;
    }
    case WM_LBUTTONDOWN: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        std::vector<RECT> rects = TabRects(tab);
        // Tabs never overlap, so at most one rectangle contains the point. Focus is taken only
        // under WS_TABSTOP.
        for (size_t i = 0; i < rects.size(); ++i)
            if (PtInRect(&rects[i], p)) {
                if (GetWindowLongA(tab, GWL_STYLE) & WS_TABSTOP) SetFocus(tab);
                Pick(tab, static_cast<int>(i));
            }
        return 0;
    }
    case WM_KEYDOWN:
        // At tab 0, Left asks Pick for -1, which it ignores; Right past the last tab is ignored
        // the same way.
        if (wParam == VK_LEFT) Pick(tab, s->selection - 1);
        if (wParam == VK_RIGHT) Pick(tab, s->selection + 1);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = message == WM_SETFOCUS;
        InvalidateRect(tab, nullptr, TRUE);
        return 0;
    case WM_NCHITTEST: {
        // Only the tabs take the mouse; the display area belongs to what lies on it.
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(tab, &p);
        // lParam arrives in screen coordinates, hence the conversion. The boundary is the bottom
        // of the tab row.
        return p.y < 2 + RowHeight(tab) ? HTCLIENT : HTTRANSPARENT;
    }
    default: return DefWindowProcA(tab, message, wParam, lParam);
    }
}

}  // namespace

void RegisterTabControl() { RegisterControlClass(WC_TABCONTROLA, TabProc, CS_DBLCLKS); }

}  // namespace platform::controls
