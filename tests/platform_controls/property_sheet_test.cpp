/*
 * Runs property sheets of two or three identical pages built from one compiled page template. The
 * tests check the order of page notifications, the page keys, the first frame shown, and the
 * refusal of wrongly sized records. Sheets::Run fills the page and header records, sets the test
 * hook and calls PropertySheetA, which returns when the sheet closes. PageProc logs to the
 * fixture's log through g_log and keeps each page's title in DWLP_USER so pages can be named
 * later. Callback reads the sheet template's style before creation and, when g_clearHelp is set,
 * changes it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/resource_table.h"
#include "platform/testing.h"
#include "platform/windows.h"

namespace {

using platform::DialogControlResource;
using platform::DialogResource;
namespace pt = platform::testing;

// The one control every page has; its ID 100 is how the page-key test tells page windows from the
// sheet's other children.
const DialogControlResource kPageControls[] = {
    {"BUTTON", 100, "Box", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 7, 60, 10},
};

std::vector<std::string>* g_log = nullptr;
// The style DWORD Callback found in the sheet template.
DWORD g_styleSeen = 0;
// When set, Callback removes DS_CONTEXTHELP from the template before the sheet is made.
bool g_clearHelp = false;

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // At WM_INITDIALOG lParam is the page's PROPSHEETPAGEA record, so its title names the page
        // in the log.
        g_log->push_back("init " + std::string(reinterpret_cast<const PROPSHEETPAGEA*>(lParam)->pszTitle));
        // Keeps the title pointer for later messages; it points at a string literal, so it stays
        // valid after Run's arrays are gone.
        SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(reinterpret_cast<const PROPSHEETPAGEA*>(lParam)->pszTitle));
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const char* name = reinterpret_cast<const char*>(GetWindowLongPtrA(page, DWLP_USER));
        const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        // Maps the four notifications the tests expect to short words; any other code logs as
        // "other".
        const char* what = code == PSN_APPLY ? "apply" : code == PSN_KILLACTIVE ? "kill" : code == PSN_RESET ? "reset"
                           : code == PSN_SETACTIVE ? "set" : "other";
        g_log->push_back(std::string(what) + " " + name);
    }
    // Returns FALSE for every message, so no notification result is set.
    return FALSE;
}

int CALLBACK Callback(HWND, UINT message, LPARAM lParam) {
    // Only the pre-create call acts; its lParam is the sheet's dialog template.
    if (message != PSCB_PRECREATE) return 1;
    const auto* bytes = reinterpret_cast<unsigned char*>(lParam);
    WORD second;
    std::memcpy(&second, bytes + 2, 2);
    // The style DWORD is read at byte 12 when the template's second WORD is 0xFFFF, and at byte 0
    // otherwise; memcpy avoids an unaligned read.
    size_t at = second == 0xFFFF ? 12 : 0;
    std::memcpy(&g_styleSeen, bytes + at, 4);
    if (g_clearHelp) {
        DWORD cleared = g_styleSeen & ~DS_CONTEXTHELP;
        // Writes the cleared style back into the template, so the sheet is made without the help
        // style.
        std::memcpy(const_cast<unsigned char*>(bytes) + at, &cleared, 4);
    }
    return 1;
}

class Sheets : public ::testing::Test {
protected:
    Sheets() {
        g_log = &log;
        // The page template is compiled once per test; a test may replace it before calling Run.
        page = platform::CompileDialogTemplate(DialogResource{true, WS_CHILD | WS_BORDER | DS_SETFONT | DS_FIXEDSYS | DS_3DLOOK,
                                                              0, 0, 0, 120, 80, "", 8, "MS Shell Dlg", kPageControls});
    }
    ~Sheets() override {
        pt::OnDialogOpen(nullptr);
        g_log = nullptr;
    }
    // headerSize and pageSize go into the dwSize fields, so a test can pass sizes the sheet should
    // refuse; the defaults 52 and 48 are accepted.
    INT_PTR Run(std::function<void(HWND)> hook, DWORD headerSize = 52, DWORD pageSize = 48) {
        PROPSHEETPAGEA pages[3] = {};
        const char* titles[3] = {"First", "Second", "Third"};
        // Only the first pageCount records are filled, and pages holds three, so pageCount must
        // stay at most 3.
        for (UINT i = 0; i < pageCount; ++i) {
            pages[i].dwSize = pageSize;
            pages[i].dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
            pages[i].pResource = reinterpret_cast<LPCDLGTEMPLATEA>(page.data());
            pages[i].pszTitle = titles[i];
            pages[i].pfnDlgProc = PageProc;
            pages[i].lParam = i;
        }
        PROPSHEETHEADERA h{};
        h.dwSize = headerSize;
        // PSH_USECALLBACK makes the sheet call Callback; PSH_NOAPPLYNOW leaves out the Apply
        // button.
        h.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK;
        h.pszCaption = "Sheet";
        h.nPages = pageCount;
        h.ppsp = pages;
        h.pfnCallback = Callback;
        pt::OnDialogOpen(std::move(hook));
        return PropertySheetA(&h);
    }
    std::vector<std::string> log;
    std::vector<unsigned char> page;
    UINT pageCount = 2;
};

TEST_F(Sheets, OkAppliesEveryPageMadeSoFarEvenWithoutChanges) {
    EXPECT_EQ(Run([](HWND sheet) { pt::ClickControl(GetDlgItem(sheet, IDOK)); }), 1);
    // Only the first page was ever made, so only it is told to leave and then to apply, though
    // nothing changed.
    EXPECT_EQ(log, (std::vector<std::string>{"init First", "set First", "kill First", "apply First"}));
}

TEST_F(Sheets, TheOtherPageIsMadeWhenFirstShown) {
    Run([](HWND sheet) {
        // The sheet's tab control is looked up by the ID 0x3020.
        HWND tab = GetDlgItem(sheet, 0x3020);
        ASSERT_NE(tab, nullptr);
        pt::SelectTab(tab, 1);
        EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
        pt::PressKeyOn(GetDlgItem(sheet, IDOK), VK_RETURN);
    });
    // Selecting tab 1 makes the second page on demand; Enter then leaves it and applies every page
    // made so far, in page order.
    EXPECT_EQ(log, (std::vector<std::string>{"init First", "set First", "kill First", "init Second", "set Second",
                                             "kill Second", "apply First", "apply Second"}));
}

TEST_F(Sheets, CancelStoresNothing) {
    // Escape is Cancel: the sheet returns 0, and the page gets reset with no kill or apply.
    EXPECT_EQ(Run([](HWND sheet) { pt::PressKeyOn(GetDlgItem(sheet, IDOK), VK_ESCAPE); }), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"init First", "set First", "reset First"}));
}

TEST_F(Sheets, PrecreateCallbackDecidesTheContextHelpButton) {
    for (bool clear : {false, true}) {
        g_clearHelp = clear;
        g_styleSeen = 0;
        DWORD exStyle = 0;
        // The hook runs while the sheet is up, so it reads the extended style of the live sheet.
        Run([&](HWND sheet) { exStyle = static_cast<DWORD>(GetWindowLongA(sheet, GWL_EXSTYLE)); });
        EXPECT_TRUE(g_styleSeen & DS_CONTEXTHELP) << "the sheet's template comes with the help style";
        EXPECT_TRUE(g_styleSeen & WS_CAPTION);
        // The context help button follows the template style as Callback left it.
        EXPECT_EQ((exStyle & WS_EX_CONTEXTHELP) != 0, !clear);
    }
    // Reset so other tests get the template unchanged.
    g_clearHelp = false;
}

// A sheet appears whole: its first frame on the screen is the picture it has once every control
// has painted. The group box and the tab control paint under the controls above them, which
// then paint again; none of that is shown on its way.
TEST_F(Sheets, TheFirstFrameShownIsTheFinishedSheet) {
    const DialogControlResource controls[] = {
        {"BUTTON", 100, "Box", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 12, 16, 60, 10},
        {"BUTTON", 101, "Group", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 4, 4, 110, 40},
    };
    page = platform::CompileDialogTemplate(DialogResource{true, WS_CHILD | WS_BORDER | DS_SETFONT | DS_FIXEDSYS | DS_3DLOOK,
                                                          0, 0, 0, 120, 80, "", 8, "MS Shell Dlg", controls});
    int shownWidth = 0, shownHeight = 0;
    std::vector<unsigned char> shown;
    // Capture stays on for the whole Run, so the callback receives the sheet's first frame on
    // screen as RGBA bytes.
    pt::CaptureFrame(1, [&](int w, int h, const std::vector<unsigned char>& rgba) {
        shownWidth = w, shownHeight = h, shown = rgba;
    });
    int width = 0, height = 0;
    std::vector<uint32_t> finished;
    Run([&](HWND sheet) { ASSERT_TRUE(pt::ReadWindowPixels(sheet, &width, &height, &finished)); });
    // Turns capture off before the comparison.
    pt::CaptureFrame(0, nullptr);
    ASSERT_FALSE(shown.empty()) << "the sheet was never shown";
    ASSERT_EQ(shownWidth, width);
    ASSERT_EQ(shownHeight, height);
    int differing = 0;
    for (size_t i = 0; i < finished.size(); ++i)
        if (RGB(shown[i * 4], shown[i * 4 + 1], shown[i * 4 + 2]) != (finished[i] & 0xFFFFFF)) ++differing;
    EXPECT_EQ(differing, 0) << "of " << finished.size() << " pixels";
}

// The page keys change the page as a click on its tab does, from wherever the focus is, round the
// sheet, and the focus stays where it shows. Other keys leave the page as it is.
TEST_F(Sheets, PageKeysTurnThePagesRound) {
    // Three pages, so going back from the first page wraps round to the third.
    pageCount = 3;
    struct Row {
        int key;
        unsigned modifiers;
        bool fromTab;
        const char* shown;
        std::vector<std::string> heard;
    };
    const std::vector<std::string> toSecond{"kill First", "init Second", "set Second"};
    const std::vector<std::string> toThird{"kill First", "init Third", "set Third"};
    // Each row starts on the first page of a new sheet. Ctrl+Tab and Ctrl+Page Down go to Second,
    // and Ctrl+Shift+Tab and Ctrl+Page Up wrap to Third. Tab or Page Down alone leaves First, with
    // nothing logged.
    const Row rows[] = {
        {VK_TAB, pt::kControl, false, "Second", toSecond},
        {VK_TAB, pt::kControl | pt::kShift, false, "Third", toThird},
        {VK_NEXT, pt::kControl, false, "Second", toSecond},
        {VK_PRIOR, pt::kControl, false, "Third", toThird},
        {VK_TAB, pt::kControl, true, "Second", toSecond},
        {VK_TAB, 0, false, "First", {}},
        {VK_NEXT, 0, false, "First", {}},
    };
    for (const Row& row : rows) {
        Run([&](HWND sheet) {
            HWND tab = GetDlgItem(sheet, 0x3020);
            // The page on show, by the title its procedure keeps.
            auto shownPage = [sheet] {
                for (HWND w = GetWindow(sheet, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
                    if (GetDlgItem(w, 100) && IsWindowVisible(w)) return w;
                return HWND{};
            };
            ASSERT_TRUE(shownPage());
            // Drops the first page's init and set, so only the key's effect is compared.
            log.clear();
            // With fromTab the key is pressed on the tab control itself; otherwise it goes to the
            // shown page's check box.
            pt::PressKeyOn(row.fromTab ? tab : GetDlgItem(shownPage(), 100), row.key, row.modifiers);
            HWND page = shownPage();
            std::string shown = page ? reinterpret_cast<const char*>(GetWindowLongPtrA(page, DWLP_USER)) : "";
            EXPECT_EQ(shown, row.shown) << row.key << " " << row.modifiers;
            EXPECT_EQ(log, row.heard) << row.key << " " << row.modifiers;
            EXPECT_TRUE(IsWindowVisible(GetFocus())) << row.key << " " << row.modifiers << ": the focus is on show";
        });
    }
}

TEST_F(Sheets, RecordsOfUnknownVersionsAreRefused) {
    // One byte less on the header or on the page record, and PropertySheetA refuses with -1 before
    // any hook runs.
    EXPECT_EQ(Run([](HWND) { ADD_FAILURE(); }, 51, 48), -1);
    EXPECT_EQ(Run([](HWND) { ADD_FAILURE(); }, 52, 47), -1);
    // The full structure sizes are accepted, and Cancel makes the sheet return 0.
    EXPECT_EQ(Run([](HWND sheet) { pt::ClickControl(GetDlgItem(sheet, IDCANCEL)); }, sizeof(PROPSHEETHEADERA),
                  sizeof(PROPSHEETPAGEA)),
              0);
}

}  // namespace
