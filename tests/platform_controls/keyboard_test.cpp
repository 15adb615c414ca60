// The dialog manager's keyboard interface: mnemonics, arrows within a group, Space, and the
// property sheet's page keys, each typed as the user types it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resource_table.h"
#include "platform/testing.h"
#include "platform/windows.h"

namespace {

using platform::DialogControlResource;
using platform::DialogResource;
namespace pt = platform::testing;

// IDs from 20 up, one apart, in the order listed; kOther comes last here although its control
// comes before kPlain in the template.
enum : int { kHelp = 20, kModeLabel, kModes, kUsage, kSaver, kNothing, kPlain, kIgnored, kSame, kHidden, kOther };

constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
// Template order fixes tab and group order. WS_GROUP on kModeLabel, kSaver, kPlain and IDOK starts
// a new group, so kSaver, kNothing and the group box kOther form one group, and IDOK and IDCANCEL
// another. kHidden lacks WS_VISIBLE and kIgnored is disabled, so their mnemonics must press
// nothing.
const DialogControlResource kControls[] = {
    {"BUTTON", kHelp, "&Help", kShown | WS_TABSTOP | BS_PUSHBUTTON, 0, 150, 7, 50, 14},
    {"STATIC", kModeLabel, "Display &mode:", kShown | WS_GROUP | SS_LEFT, 0, 7, 9, 60, 8},
    {"COMBOBOX", kModes, "", kShown | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 70, 7, 70, 60},
    {"BUTTON", kUsage, "&Usage", kShown | BS_GROUPBOX, 0, 4, 26, 200, 34},
    {"BUTTON", kSaver, "Display &screen saver", kShown | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 10, 36, 120, 10},
    {"BUTTON", kNothing, "Display &nothing", kShown | BS_AUTORADIOBUTTON, 0, 10, 48, 120, 10},
    {"BUTTON", kOther, "Other", kShown | BS_GROUPBOX, 0, 4, 62, 200, 30},
    {"STATIC", kPlain, "Press &x", kShown | WS_GROUP | SS_LEFT | SS_NOPREFIX, 0, 10, 72, 60, 8},
    {"BUTTON", kIgnored, "&Ignored", kShown | WS_DISABLED | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 96, 60, 10},
    {"BUTTON", kSame, "Same &image", kShown | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 80, 96, 60, 10},
    {"BUTTON", kHidden, "&Apply", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, 40, 110, 50, 14},
    {"BUTTON", IDOK, "&OK", kShown | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 95, 110, 50, 14},
    {"BUTTON", IDCANCEL, "Cancel", kShown | WS_TABSTOP | BS_PUSHBUTTON, 0, 150, 110, 50, 14},
};

// Procedure has no fixture, so the test points this at each row's log before opening the dialog.
std::vector<std::string>* g_heard = nullptr;

// Hears every command; only Cancel ends the dialog, so a row may press OK and look on.
INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // Each dialog starts the same way: the list holds two items with item 0 selected, and
        // kNothing is checked.
        for (const char* item : {"Automatic", "640 by 480"})
            SendDlgItemMessageA(dialog, kModes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendDlgItemMessageA(dialog, kModes, CB_SETCURSEL, 0, 0);
        CheckRadioButton(dialog, kSaver, kNothing, kNothing);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
        else g_heard->push_back(std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        return TRUE;
    default: return FALSE;
    }
}

// The log line of a BN_CLICKED, code 0, from control id.
std::string Clicked(int id) { return std::to_string(id) + " 0"; }

struct Row {
    const char* name;
    // focus is the control the key is pressed on; focusAfter is the one expected to hold the focus
    // afterwards.
    int focus, key;
    unsigned modifiers;
    std::vector<std::string> heard;
    int focusAfter;
    std::vector<int> checked;  // of the two radio buttons and the check box
};

// Radio button kNothing starts checked. The combo box takes its own letters and arrows.
const Row kRows[] = {
    {"Alt+H presses Help", IDOK, 'H', pt::kAlt, {Clicked(kHelp)}, kHelp, {kNothing}},
    {"H alone on a button presses Help", IDOK, 'H', 0, {Clicked(kHelp)}, kHelp, {kNothing}},
    {"Alt+Shift+H is Alt+H", kSame, 'H', pt::kAlt | pt::kShift, {Clicked(kHelp)}, kHelp, {kNothing}},
    {"Alt+H from the list", kModes, 'H', pt::kAlt, {Clicked(kHelp)}, kHelp, {kNothing}},
    {"H alone in the list is the list's", kModes, 'H', 0, {}, kModes, {kNothing}},
    {"Alt+O presses the default button", kHelp, 'O', pt::kAlt, {Clicked(IDOK)}, IDOK, {kNothing}},
    {"Alt+M: the label hands the focus to the list", IDOK, 'M', pt::kAlt, {}, kModes, {kNothing}},
    {"M alone: the same", kHelp, 'M', 0, {}, kModes, {kNothing}},
    {"Alt+U: the group box hands the focus on", IDOK, 'U', pt::kAlt, {}, kSaver, {kNothing}},
    {"Alt+S checks its radio button", IDOK, 'S', pt::kAlt, {Clicked(kSaver)}, kSaver, {kSaver}},
    {"Alt+I passes over the disabled box", IDOK, 'I', pt::kAlt, {Clicked(kSame)}, kSame, {kNothing, kSame}},
    {"Alt+X: SS_NOPREFIX has no mnemonic", IDOK, 'X', pt::kAlt, {}, IDOK, {kNothing}},
    {"Alt+A: a hidden button has none", IDOK, 'A', pt::kAlt, {}, IDOK, {kNothing}},
    {"Alt+Q names nothing", IDOK, 'Q', pt::kAlt, {}, IDOK, {kNothing}},
    {"Q alone names nothing", kSame, 'Q', 0, {}, kSame, {kNothing}},
    {"Up takes the check along", kNothing, VK_UP, 0, {Clicked(kSaver)}, kSaver, {kSaver}},
    {"Down goes round the group past its group box", kNothing, VK_DOWN, 0, {Clicked(kSaver)}, kSaver, {kSaver}},
    {"Right to the next button of the group", IDOK, VK_RIGHT, 0, {}, IDCANCEL, {kNothing}},
    {"Left round the group", IDOK, VK_LEFT, 0, {}, IDCANCEL, {kNothing}},
    {"Down in the list is the list's", kModes, VK_DOWN, 0, {std::to_string(kModes) + " 1"}, kModes, {kNothing}},
    {"Space presses the focused button", kHelp, VK_SPACE, 0, {Clicked(kHelp)}, kHelp, {kNothing}},
    {"Space turns the focused check box", kSame, VK_SPACE, 0, {Clicked(kSame)}, kSame, {kNothing, kSame}},
    {"Shift+Tab goes back", IDCANCEL, VK_TAB, pt::kShift, {}, IDOK, {kNothing}},
};

TEST(DialogKeys, EachKeyActsOnTheControlItNames) {
    // Compiled once; each row opens a new dialog from the same bytes.
    std::vector<unsigned char> bytes = platform::CompileDialogTemplate(DialogResource{
        false, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 210, 130, "Keys", 8,
        "MS Shell Dlg", kControls});
    for (const Row& row : kRows) {
        std::vector<std::string> heard;
        g_heard = &heard;
        // The hook presses the row's key on its control, then checks the log, the focus and the
        // checked buttons while the dialog is still open.
        pt::OnDialogOpen([&](HWND d) {
            // E.g. Down on kNothing wraps round its group, past the group box kOther, to kSaver,
            // and the check moves with it.
            pt::PressKeyOn(GetDlgItem(d, row.focus), row.key, row.modifiers);
            EXPECT_EQ(heard, row.heard) << row.name;
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), row.focusAfter) << row.name;
            std::vector<int> checked;
            for (int id : {kSaver, kNothing, kSame})
                if (IsDlgButtonChecked(d, id)) checked.push_back(id);
            EXPECT_EQ(checked, row.checked) << row.name;
        });
        // The return value is not checked; all of each row's expectations run in the hook.
        DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), nullptr, Procedure, 0);
    }
    // Clears the hook and the log pointer so neither outlives the locals they point at.
    pt::OnDialogOpen(nullptr);
    g_heard = nullptr;
}

}  // namespace
