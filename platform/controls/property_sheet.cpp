// PropertySheetA: a modal dialog with a tab per page and OK and Cancel; pages are child dialogs
// made when first shown.
#include <memory>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "controls/dialog.h"
#include "controls/tab.h"
#include "platform/resource_table.h"

namespace platform::controls {

namespace {

constexpr int kTabId = 0x3020;
constexpr short kMargin = 7, kButtonWidth = 50, kButtonHeight = 14, kButtonGap = 4;
constexpr short kTabRow = 16;  // dialog units above a page's display area

// record is a copy of the caller's page; its address is WM_INITDIALOG's lParam, which holds
// because every Page is pushed before the first window is made and the vector never grows after.
struct Page {
    PROPSHEETPAGEA record{};
    DialogTemplateInfo info;
    HWND window = nullptr;
};

// current is -1 until the first ShowPage; display is set once the tab control exists, before any
// page is made.
struct Sheet {
    std::vector<Page> pages;
    int current = -1;
    HWND tab = nullptr;
    RECT display{};  // the pages' area, sheet client coordinates
};

// A structure size is accepted when it equals one of the older tagged sizes or the full size of
// this layer's structure.
bool KnownSize(DWORD size, std::initializer_list<DWORD> tags, DWORD full) {
    for (DWORD tag : tags)
        if (size == tag) return true;
    return size == full;
}

// PSP_DLGINDIRECT pages hand over template memory with no length, hence SIZE_MAX; the others are
// looked up as RT_DIALOG resources of the page's instance.
bool LoadPageTemplate(const PROPSHEETPAGEA& p, DialogTemplateInfo* info) {
    if (p.dwFlags & PSP_DLGINDIRECT) return ReadDialogTemplate(p.pResource, SIZE_MAX, info);
    HRSRC found = FindResourceA(p.hInstance, p.pszTemplate, RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(p.hInstance, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    return bytes && ReadDialogTemplate(bytes, SizeofResource(p.hInstance, found), info);
}

// The notification is an NMHDR from the sheet with idFrom 0, followed by an lParam of 0; the
// page's answer is whatever SendMessageA returns.
LRESULT Notify(HWND page, HWND sheet, UINT code) {
    struct {
        NMHDR hdr;
        LPARAM lParam;
    } note{{sheet, 0, code}, 0};
    return SendMessageA(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
}

// Null until WM_INITDIALOG stores the Sheet pointer.
Sheet* SheetOf(HWND sheet) { return reinterpret_cast<Sheet*>(GetWindowLongPtrA(sheet, DWLP_USER)); }

bool CreatePage(HWND sheet, Sheet& s, int index) {
    Page& page = s.pages[static_cast<size_t>(index)];
    // Pages are made once, on first show, and kept; a later call does nothing.
    if (page.window) return true;
    DialogTemplateInfo info = page.info;
    // A page is a child dialog inside the sheet, whatever frame its template asks for.
    info.style = (info.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_DISABLED | WS_VISIBLE | WS_BORDER |
                                 DS_MODALFRAME | DS_CENTER | DS_SYSMODAL)) |
                 WS_CHILD | DS_CONTROL;
    info.x = info.y = 0;
    page.window = CreateDialogFromTemplate(info, page.record.hInstance, sheet, page.record.pfnDlgProc,
                                           reinterpret_cast<LPARAM>(&page.record));
    if (!page.window) return false;
    // HWND_TOP places the page above the tab control, filling the display area.
    SetWindowPos(page.window, HWND_TOP, s.display.left, s.display.top, s.display.right - s.display.left,
                 s.display.bottom - s.display.top, SWP_NOACTIVATE);
    return true;
}

void ShowPage(HWND sheet, Sheet& s, int index) {
    // When the page cannot be made nothing changes: the old page stays shown and current.
    if (!CreatePage(sheet, s, index)) return;
    if (s.current >= 0 && s.current != index && s.pages[static_cast<size_t>(s.current)].window)
        ShowWindow(s.pages[static_cast<size_t>(s.current)].window, SW_HIDE);
    s.current = index;
    HWND page = s.pages[static_cast<size_t>(index)].window;
    // PSN_SETACTIVE goes before the page is shown, and the tab's selection follows last.
    Notify(page, sheet, PSN_SETACTIVE);
    ShowWindow(page, SW_SHOW);
    SendMessageA(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// OK: the current page may refuse to be left; then every page made so far applies.
void Apply(HWND sheet, Sheet& s) {
    // A non-zero answer to PSN_KILLACTIVE keeps the sheet open. Pages never shown have no window
    // and get no PSN_APPLY. The first answer other than PSNRET_NOERROR stops the rest, and
    // PSNRET_INVALID_NOCHANGEPAGE also brings its page to the front. When all agree the sheet ends
    // with 1.
    if (s.current >= 0 && Notify(s.pages[static_cast<size_t>(s.current)].window, sheet, PSN_KILLACTIVE)) return;
    for (size_t i = 0; i < s.pages.size(); ++i) {
        if (!s.pages[i].window) continue;
        LRESULT answer = Notify(s.pages[i].window, sheet, PSN_APPLY);
        if (answer == PSNRET_INVALID_NOCHANGEPAGE) ShowPage(sheet, s, static_cast<int>(i));
        if (answer != PSNRET_NOERROR) return;
    }
    EndDialog(sheet, 1);
}

// Every page made so far is told PSN_RESET, and the sheet ends with 0.
void Cancel(HWND sheet, Sheet& s) {
    for (Page& page : s.pages)
        if (page.window) Notify(page.window, sheet, PSN_RESET);
    EndDialog(sheet, 0);
}

INT_PTR CALLBACK SheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
    Sheet* s = SheetOf(sheet);
    if (message == WM_INITDIALOG) {
        // lParam is the Sheet that PropertySheetA passed to CreateDialogFromTemplate.
        SetWindowLongPtrA(sheet, DWLP_USER, lParam);
        return FALSE;  // the start page decides the first focus
    }
    if (!s) return FALSE;
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) Apply(sheet, *s);
        if (LOWORD(wParam) == IDCANCEL) Cancel(sheet, *s);
        // Every WM_COMMAND counts as handled; only IDOK and IDCANCEL act.
        return TRUE;
    case WM_NOTIFY: {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!hdr || hdr->hwndFrom != s->tab) return FALSE;
        if (hdr->code == TCN_SELCHANGING) {
            // Leaving a page needs its consent.
            LRESULT refuse = s->current >= 0 ? Notify(s->pages[static_cast<size_t>(s->current)].window, sheet, PSN_KILLACTIVE) : 0;
            // The refusal goes back through DWLP_MSGRESULT: TRUE keeps the old tab selected.
            SetWindowLongPtrA(sheet, DWLP_MSGRESULT, refuse ? TRUE : FALSE);
            return TRUE;
        }
        if (hdr->code == TCN_SELCHANGE) {
            // The page shown is the one the tab control now reports as selected.
            ShowPage(sheet, *s, static_cast<int>(SendMessageA(s->tab, TCM_GETCURSEL, 0, 0)));
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

// Ctrl+Tab and Ctrl+Page Down show the next page, Ctrl+Shift+Tab and Ctrl+Page Up the one before,
// round the sheet, as a click on its tab would.
bool SheetKey(HWND sheet, const MSG& m) {
    Sheet* s = SheetOf(sheet);
    // Only key downs with Ctrl held (GetKeyState negative), in the sheet or any of its windows.
    if (!s || m.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0 || (m.hwnd != sheet && !IsChild(sheet, m.hwnd)))
        return false;
    // Tab steps forward, or back with Shift; Page Down steps forward and Page Up back; any other
    // key gives 0 and is left alone.
    const int step = m.wParam == VK_TAB ? (GetKeyState(VK_SHIFT) < 0 ? -1 : 1) : m.wParam == VK_NEXT ? 1 : m.wParam == VK_PRIOR ? -1 : 0;
    const int n = static_cast<int>(s->pages.size());
    if (!step || n == 0) return false;
    // The focus goes to the tab control and lastFocus with it, so the modal loop gives the focus
    // back there.
    SetFocus(s->tab);
    if (DialogState* state = DialogOf(sheet)) state->lastFocus = s->tab;
    // The index wraps: with 3 pages, current 0 and step -1, (0 - 1 + 3) % 3 = 2, the last page.
    SendMessageA(s->tab, TCM_SETCURFOCUS, static_cast<WPARAM>((s->current + step + n) % n), 0);
    return true;
}

// The sheet's own template: a tab control as large as the largest page, OK and Cancel below.
std::vector<unsigned char> SheetTemplate(const PROPSHEETHEADERA& h, const Sheet& s, std::string* caption) {
    // Sizes in dialog units; width and height may come from different pages. For a largest page of
    // 212 x 188: the tab is 220 x 208, the buttons sit at y 7 + 208 + 7 = 222, the sheet is 234 x
    // 243, Cancel is at x 234 - 7 - 50 = 177 and OK at 177 - 4 - 50 = 123.
    short pageCx = 0, pageCy = 0;
    for (const Page& page : s.pages) {
        pageCx = std::max(pageCx, page.info.cx);
        pageCy = std::max(pageCy, page.info.cy);
    }
    const short tabCx = static_cast<short>(pageCx + 8), tabCy = static_cast<short>(pageCy + kTabRow + 4);
    const short buttonsY = static_cast<short>(kMargin + tabCy + kMargin);
    const short cx = static_cast<short>(tabCx + 2 * kMargin), cy = static_cast<short>(buttonsY + kButtonHeight + kMargin);
    const short cancelX = static_cast<short>(cx - kMargin - kButtonWidth);
    const DialogControlResource controls[] = {
        {WC_TABCONTROLA, kTabId, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, kMargin, kMargin, tabCx, tabCy},
        {"BUTTON", IDOK, "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
         static_cast<short>(cancelX - kButtonGap - kButtonWidth), buttonsY, kButtonWidth, kButtonHeight},
        {"BUTTON", IDCANCEL, "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, cancelX, buttonsY,
         kButtonWidth, kButtonHeight},
    };
    *caption = h.pszCaption && !IS_INTRESOURCE(h.pszCaption) ? h.pszCaption : "";
    // A caption given as an integer resource is not loaded; the sheet then has an empty one, or
    // just the prefix with PSH_PROPTITLE.
    if (h.dwFlags & PSH_PROPTITLE) *caption = "Properties for " + *caption;
    // The caption's characters belong to the caller's string, which keeps them alive while the
    // template points at them.
    DialogResource sheet{false, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | DS_CONTEXTHELP | DS_SETFONT,
                         0, 0, 0, cx, cy, caption->c_str(), 8, "MS Shell Dlg", controls};
    return CompileDialogTemplate(sheet);
}

// The handle flag wins over the id flag; with neither, there is no icon.
HICON IconOf(HINSTANCE instance, DWORD flags, DWORD useHandle, DWORD useId, HICON handle, LPCSTR id) {
    if (flags & useHandle) return handle;
    if (flags & useId) return LoadIconA(instance, id);
    return nullptr;
}

}  // namespace

}  // namespace platform::controls

using namespace platform::controls;

// -1 for any failure before the modal loop; otherwise the loop's result, which is 1 when Apply
// ends the sheet and 0 when Cancel does.
INT_PTR PropertySheetA(LPCPROPSHEETHEADERA header) {
    if (!header || !KnownSize(header->dwSize, {PROPSHEETHEADERA_V1_SIZE, PROPSHEETHEADERA_V2_SIZE}, sizeof(PROPSHEETHEADERA)))
        return -1;
    const PROPSHEETHEADERA& h = *header;
    // Pages by handle (CreatePropertySheetPage) are not part of this layer.
    if (!(h.dwFlags & PSH_PROPSHEETPAGE) || !h.ppsp || h.nPages == 0) return -1;
    auto sheet = std::make_unique<Sheet>();
    const unsigned char* record = reinterpret_cast<const unsigned char*>(h.ppsp);
    for (UINT i = 0; i < h.nPages; ++i) {
        const PROPSHEETPAGEA* p = reinterpret_cast<const PROPSHEETPAGEA*>(record);
        if (!KnownSize(p->dwSize, {PROPSHEETPAGEA_V1_SIZE, PROPSHEETPAGEA_V2_SIZE}, sizeof(PROPSHEETPAGEA))) return -1;
        Page page;
        // The records follow each other at the size this layer's structure has.
        page.record = *p;
        // A page whose template cannot be read fails the whole sheet before any window exists.
        if (!LoadPageTemplate(page.record, &page.info)) return -1;
        sheet->pages.push_back(std::move(page));
        record += sizeof(PROPSHEETPAGEA);
    }

    std::string caption;
    std::vector<unsigned char> bytes = SheetTemplate(h, *sheet, &caption);
    // PSCB_PRECREATE sees the compiled template bytes before they are read, so a change made there
    // takes effect.
    if (h.dwFlags & PSH_USECALLBACK && h.pfnCallback) h.pfnCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(bytes.data()));
    DialogTemplateInfo info;
    if (!ReadDialogTemplate(bytes.data(), bytes.size(), &info)) return -1;
    if (g_failDialogBoxes) return -1;
    HWND owner = h.hwndParent;
    while (owner && (GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
    if (!owner) owner = h.hwndParent;  // a window of another program stays the owner by number
    HWND window = CreateDialogFromTemplate(info, h.hInstance, owner, SheetProc, reinterpret_cast<LPARAM>(sheet.get()));
    if (!window) return -1;
    Sheet& s = *sheet;
    s.tab = GetDlgItem(window, kTabId);
    // The key hook is set after creation, so WM_INITDIALOG ran without it; from here the modal
    // loop offers every message to SheetKey first.
    DialogOf(window)->keys = SheetKey;
    if (HICON icon = IconOf(h.hInstance, h.dwFlags, PSH_USEHICON, PSH_USEICONID, h.hIcon, h.pszIcon)) {
        SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    for (size_t i = 0; i < s.pages.size(); ++i) {
        const Page& page = s.pages[i];
        // The tab shows the page's PSP_USETITLE string when it is given as text, else its template
        // caption.
        std::string title = (page.record.dwFlags & PSP_USETITLE) && page.record.pszTitle && !IS_INTRESOURCE(page.record.pszTitle)
                                ? page.record.pszTitle
                                : page.info.caption;
        TCITEMA item{TCIF_TEXT, 0, 0, title.data(), 0, -1, 0};
        SendMessageA(s.tab, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
        if (HICON icon = IconOf(page.record.hInstance, page.record.dwFlags, PSP_USEHICON, PSP_USEICONID, page.record.hIcon,
                                page.record.pszIcon))
            SendMessageA(s.tab, kTabSetItemIcon, i, reinterpret_cast<LPARAM>(icon));
    }
    RECT area;
    GetWindowRect(s.tab, &area);
    // The tab's screen rectangle in sheet client coordinates, then shrunk by TCM_ADJUSTRECT
    // (FALSE: from window to display area) to where pages go.
    MapWindowPoints(nullptr, window, reinterpret_cast<LPPOINT>(&area), 2);
    SendMessageA(s.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    s.display = area;
    // PSCB_INITIALIZED comes after the tabs and the display area are set, before any page exists.
    if (h.dwFlags & PSH_USECALLBACK && h.pfnCallback) h.pfnCallback(window, PSCB_INITIALIZED, 0);
    // An out-of-range start page falls back to the first.
    UINT start = h.nStartPage < s.pages.size() ? h.nStartPage : 0;
    ShowPage(window, s, static_cast<int>(start));
    // When the start page cannot be made, the sheet is destroyed and -1 returned.
    if (!s.pages[start].window) {
        DestroyWindow(window);
        return -1;
    }
    HWND first = GetNextDlgTabItem(s.pages[start].window, nullptr, FALSE);
    // The first tab stop of the start page, or OK when it has none.
    SetFocus(first ? first : GetDlgItem(window, IDOK));
    // The owner may have gone meanwhile; RunModalDialog then gets null.
    return RunModalDialog(window, IsWindow(owner) ? owner : nullptr);
}
