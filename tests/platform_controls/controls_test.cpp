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

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
const DialogControlResource kControls[] = {
    {"BUTTON", 10, "Auto", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 7, 60, 10},
    {"BUTTON", 11, "Three", kChild | WS_TABSTOP | BS_AUTO3STATE, 0, 7, 20, 60, 10},
    {"STATIC", 12, "%d hidden", WS_CHILD | SS_LEFT, 0, 7, 33, 60, 8},
    {TRACKBAR_CLASSA, 13, "", kChild | WS_TABSTOP | TBS_AUTOTICKS, 0, 7, 45, 100, 14},
    {"COMBOBOX", 14, "", kChild | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 7, 62, 80, 60},
    {"BUTTON", IDOK, "OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 90, 100, 50, 14},
    {"BUTTON", IDCANCEL, "Cancel", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 145, 100, 50, 14},
};

// What the dialog procedure saw, in order.
struct Seen {
    std::vector<std::string> events;
    UINT autoStateAtClick = 99;
};
Seen* g_seen = nullptr;

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == 10) g_seen->autoStateAtClick = IsDlgButtonChecked(dialog, 10);
        if (LOWORD(wParam) == 14) g_seen->events.push_back("combo " + std::to_string(HIWORD(wParam)));
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    case WM_HSCROLL:
        g_seen->events.push_back("scroll " + std::to_string(LOWORD(wParam)) + " at " +
                                 std::to_string(SendMessageA(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0)));
        return TRUE;
    default: (void)lParam; return FALSE;
    }
}

class Dialogs : public ::testing::Test {
protected:
    Dialogs() { g_seen = &seen; }
    ~Dialogs() override {
        pt::OnDialogOpen(nullptr);
        pt::FailDialogBoxes(false);
        g_seen = nullptr;
    }
    // Runs the test dialog with `hook` at the wheel.
    INT_PTR Run(std::function<void(HWND)> hook) {
        std::vector<unsigned char> bytes = platform::CompileDialogTemplate(DialogResource{
            false, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 200, 120, "Test", 8,
            "MS Shell Dlg", kControls});
        pt::OnDialogOpen(std::move(hook));
        return DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), nullptr, Procedure, 0);
    }
    Seen seen;
};

TEST_F(Dialogs, EnterPressesTheDefaultButtonAndEscapeCancels) {
    EXPECT_EQ(Run([](HWND d) { pt::PressKeyOn(GetDlgItem(d, 10), VK_RETURN); }), IDOK);
    EXPECT_EQ(Run([](HWND d) { pt::PressKeyOn(GetDlgItem(d, 13), VK_ESCAPE); }), IDCANCEL);
    // Closing from the caption is Cancel as well; so is a dialog the hook leaves open.
    EXPECT_EQ(Run([](HWND d) { SendMessageA(d, WM_CLOSE, 0, 0); }), IDCANCEL);
    EXPECT_EQ(Run([](HWND) {}), IDCANCEL);
}

TEST_F(Dialogs, FirstTabStopHasTheFocusAndTabMovesOn) {
    Run([](HWND d) {
        EXPECT_EQ(GetFocus(), GetDlgItem(d, 10));
        pt::PressKeyOn(GetFocus(), VK_TAB);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, 11));
        pt::PressKeyOn(GetFocus(), VK_TAB);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, 13)) << "the hidden static is no tab stop";
    });
}

TEST_F(Dialogs, AutoCheckBoxTogglesBeforeItsParentHears) {
    Run([&](HWND d) {
        pt::ClickControl(GetDlgItem(d, 10));
        EXPECT_EQ(seen.autoStateAtClick, BST_CHECKED);
        pt::ClickControl(GetDlgItem(d, 10));
        EXPECT_EQ(seen.autoStateAtClick, BST_UNCHECKED);
    });
}

TEST_F(Dialogs, TwoStateBoxesHaveNoThirdState) {
    Run([](HWND d) {
        struct Case {
            int id;
            UINT set, expected;
        } cases[] = {{10, 2, BST_CHECKED}, {10, 7, BST_CHECKED}, {10, 0, BST_UNCHECKED}, {11, 2, BST_INDETERMINATE}};
        for (const Case& c : cases) {
            CheckDlgButton(d, c.id, c.set);
            EXPECT_EQ(IsDlgButtonChecked(d, c.id), c.expected) << c.id << " set " << c.set;
        }
    });
}

TEST_F(Dialogs, HiddenStaticsKeepTheirTextAndMissingControlsAnswerZero) {
    Run([](HWND d) {
        char text[32];
        EXPECT_EQ(GetDlgItemTextA(d, 12, text, sizeof text), 9u);
        EXPECT_STREQ(text, "%d hidden");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 12)));
        EXPECT_EQ(SendDlgItemMessageA(d, 2000, TCM_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(SendDlgItemMessageA(d, 2000, TCM_GETCURFOCUS, 0, 0), 0);
        EXPECT_EQ(IsDlgButtonChecked(d, 999), 0u);
    });
}

TEST_F(Dialogs, TrackbarKeepsItsPositionInsideTheRange) {
    Run([](HWND d) {
        HWND t = GetDlgItem(d, 13);
        SendMessageA(t, TBM_SETRANGE, TRUE, MAKELPARAM(1, 64));
        struct Case {
            LPARAM set;
            LRESULT expected;
        } cases[] = {{0, 1}, {1, 1}, {33, 33}, {64, 64}, {65, 64}, {-5, 1}, {100000, 64}};
        for (const Case& c : cases) {
            SendMessageA(t, TBM_SETPOS, TRUE, c.set);
            EXPECT_EQ(SendMessageA(t, TBM_GETPOS, 0, 0), c.expected) << c.set;
        }
        // A narrower range pulls the position in.
        SendMessageA(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 20));
        EXPECT_EQ(SendMessageA(t, TBM_GETPOS, 0, 0), 20);
        SendMessageA(t, TBM_SETRANGE, TRUE, MAKELPARAM(1, 64));
        SendMessageA(t, TBM_SETTICFREQ, 1, 0);
        EXPECT_EQ(SendMessageA(t, TBM_GETNUMTICS, 0, 0), 64);
        SendMessageA(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 20000));
        SendMessageA(t, TBM_SETTICFREQ, 1000, 0);
        EXPECT_EQ(SendMessageA(t, TBM_GETNUMTICS, 0, 0), 21);
    });
}

TEST_F(Dialogs, TrackbarKeysAndDragsReachTheParentWithinTheRange) {
    Run([&](HWND d) {
        HWND t = GetDlgItem(d, 13);
        SendMessageA(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
        SendMessageA(t, TBM_SETPOS, TRUE, 9);
        EXPECT_TRUE(seen.events.empty()) << "the program's own moves are not reported";
        pt::PressKeyOn(t, VK_RIGHT);
        pt::PressKeyOn(t, VK_RIGHT);  // already at the end
        pt::PressKeyOn(t, VK_HOME);
        EXPECT_EQ(seen.events, (std::vector<std::string>{"scroll 1 at 10", "scroll 8 at 10", "scroll 8 at 10",
                                                         "scroll 6 at 0", "scroll 8 at 0"}));
    });
}

TEST_F(Dialogs, ComboBoxReportsOnlyTheUsersChoice) {
    Run([&](HWND d) {
        HWND c = GetDlgItem(d, 14);
        for (const char* text : {"Automatic", "640 by 480, 16 bit color", "640 by 480, 16 bit color"}) {
            LRESULT i = SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            SendMessageA(c, CB_SETITEMDATA, static_cast<WPARAM>(i), i - 1);
        }
        EXPECT_EQ(pt::ComboItems(c).size(), 3u);
        EXPECT_EQ(SendMessageA(c, CB_GETITEMDATA, 0, 0), -1);
        EXPECT_EQ(SendMessageA(c, CB_GETITEMDATA, 5, 0), CB_ERR);
        SendMessageA(c, CB_SETCURSEL, 1, 0);
        EXPECT_TRUE(seen.events.empty());
        pt::ChooseComboItem(c, 2);
        EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 2);
        pt::ChooseComboItem(c, 2);  // the same item again changes nothing
        EXPECT_EQ(seen.events, (std::vector<std::string>{"combo 7", "combo 8", "combo 1", "combo 7", "combo 8"}));
        SendMessageA(c, CB_RESETCONTENT, 0, 0);
        EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(SendMessageA(c, CB_GETCOUNT, 0, 0), 0);
    });
}

TEST_F(Dialogs, DialogsThatCannotBeMadeAnswerMinusOne) {
    pt::FailDialogBoxes(true);
    EXPECT_EQ(Run([](HWND) { ADD_FAILURE() << "no dialog should open"; }), -1);
    pt::FailDialogBoxes(false);
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(4242), nullptr, Procedure, 0), -1);
}

}  // namespace
