/*
 * Drives a modal dialog of standard controls (two check boxes, a hidden static, a trackbar, a
 * drop-down list combo box, OK and Cancel) built from an in-memory template, and checks what the
 * controls keep and what their parent hears. Each test calls Run with a hook that pt::OnDialogOpen
 * runs while the dialog is open. The hook types, clicks and queries while DialogBoxIndirectParamA
 * waits, and Run returns the dialog's end code. Procedure writes notifications into the fixture's
 * Seen through the global g_seen, which the fixture sets in its constructor and clears, with the
 * testing hooks, in its destructor. PumpDialog and DropDown let the combo box tests open the list
 * and run queued messages as the modal loop would.
 */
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

// Child controls visible from creation; the static with id 12 leaves out WS_VISIBLE and
// WS_TABSTOP, so it is made hidden and is passed over by Tab.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Template order is creation and tab order: 10, 11, 13, 14, OK, Cancel for the tab stops. The
// trackbar is 13 and the combo box 14, the IDs Procedure and the tests look for. OK is the default
// push button, so Enter on most controls ends the dialog with IDOK.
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
    // One line per notification, such as "combo 1" or "scroll 8 at 10"; the tests compare the
    // whole vector.
    std::vector<std::string> events;
    // Starts at 99, which is no button state, so a test whose click never reached Procedure fails
    // instead of passing on a stale value.
    UINT autoStateAtClick = 99;
};
// Procedure is a plain callback with no way to reach the fixture, so it writes through this
// pointer; the fixture points it at its own Seen and sets it back to null when done.
Seen* g_seen = nullptr;

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Returning TRUE lets the dialog manager give the focus to the first tab stop, check box 10,
    // which the tab test relies on.
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
        // The state is read while the click's notification is handled, so it shows whether the
        // automatic check box toggled before telling its parent.
        if (LOWORD(wParam) == 10) g_seen->autoStateAtClick = IsDlgButtonChecked(dialog, 10);
        // HIWORD is the combo box's notification code, so a selection change logs "combo 1".
        if (LOWORD(wParam) == 14) g_seen->events.push_back("combo " + std::to_string(HIWORD(wParam)));
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            g_seen->events.push_back("end " + std::to_string(LOWORD(wParam)));
            // The control ID becomes the dialog's end code, which Run returns.
            EndDialog(dialog, LOWORD(wParam));
        }
        return TRUE;
    case WM_HSCROLL:
        // lParam is the trackbar's own window, so the position logged is the one it holds when it
        // notifies; LOWORD is the scroll code, e.g. 1 for TB_LINEDOWN, 6 for TB_TOP, 8 for
        // TB_ENDTRACK.
        g_seen->events.push_back("scroll " + std::to_string(LOWORD(wParam)) + " at " +
                                 std::to_string(SendMessageA(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0)));
        return TRUE;
    // FALSE hands every other message to the default dialog handling.
    default: (void)lParam; return FALSE;
    }
}

// Gives each test a fresh Seen and resets the global testing hooks afterwards, so a hook or a
// forced failure cannot leak into the next test.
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
        // The template is compiled on each call; bytes stays alive until DialogBoxIndirectParamA
        // returns, which happens only once the modal dialog has ended.
        std::vector<unsigned char> bytes = platform::CompileDialogTemplate(DialogResource{
            false, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 200, 120, "Test", 8,
            "MS Shell Dlg", kControls});
        // The hook is set just before the dialog is made, so it runs on this dialog while it is
        // open.
        pt::OnDialogOpen(std::move(hook));
        // Returns the EndDialog value, or -1 when the dialog cannot be made, as the last test
        // checks.
        return DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data()), nullptr, Procedure, 0);
    }
    Seen seen;
};

TEST_F(Dialogs, EnterPressesTheDefaultButtonAndEscapeCancels) {
    // Enter on the check box presses the default OK button, not the box; Escape on the trackbar is
    // Cancel.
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
        // Each click makes Procedure record the state during WM_COMMAND: checked after the first
        // click, unchecked after the second.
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
        // 9 is the length of "%d hidden": the text is stored as given, unformatted, and the hidden
        // control still answers.
        EXPECT_EQ(GetDlgItemTextA(d, 12, text, sizeof text), 9u);
        EXPECT_STREQ(text, "%d hidden");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 12)));
        // The template has no control 2000, so these messages reach no window and come back as 0;
        // the button query on 999 does the same.
        EXPECT_EQ(SendDlgItemMessageA(d, 2000, TCM_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(SendDlgItemMessageA(d, 2000, TCM_GETCURFOCUS, 0, 0), 0);
        EXPECT_EQ(IsDlgButtonChecked(d, 999), 0u);
    });
}

TEST_F(Dialogs, TrackbarKeepsItsPositionInsideTheRange) {
    Run([](HWND d) {
        HWND t = GetDlgItem(d, 13);
        // MAKELPARAM packs the minimum 1 in the low word and the maximum 64 in the high word.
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
        // The position was 64 after the last case; the new maximum 20 pulls it down to 20.
        EXPECT_EQ(SendMessageA(t, TBM_GETPOS, 0, 0), 20);
        SendMessageA(t, TBM_SETRANGE, TRUE, MAKELPARAM(1, 64));
        SendMessageA(t, TBM_SETTICFREQ, 1, 0);
        // With a frequency of 1 over 1 to 64 there is one tick per value, 64 in all.
        EXPECT_EQ(SendMessageA(t, TBM_GETNUMTICS, 0, 0), 64);
        SendMessageA(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 20000));
        SendMessageA(t, TBM_SETTICFREQ, 1000, 0);
        // Over 0 to 20000 with a tick every 1000 there are ticks at 0, 1000 and so on up to 20000,
        // 21 in all.
        EXPECT_EQ(SendMessageA(t, TBM_GETNUMTICS, 0, 0), 21);
    });
}

TEST_F(Dialogs, TrackbarKeysAndDragsReachTheParentWithinTheRange) {
    Run([&](HWND d) {
        HWND t = GetDlgItem(d, 13);
        SendMessageA(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
        SendMessageA(t, TBM_SETPOS, TRUE, 9);
        // TBM_SETPOS from the program sends no WM_HSCROLL.
        EXPECT_TRUE(seen.events.empty()) << "the program's own moves are not reported";
        pt::PressKeyOn(t, VK_RIGHT);
        pt::PressKeyOn(t, VK_RIGHT);  // already at the end
        pt::PressKeyOn(t, VK_HOME);
        // From 9 the first Right moves to 10 and reports TB_LINEDOWN then TB_ENDTRACK. The second
        // Right cannot pass 10 and reports only TB_ENDTRACK. Home reports TB_TOP and TB_ENDTRACK
        // at 0.
        EXPECT_EQ(seen.events, (std::vector<std::string>{"scroll 1 at 10", "scroll 8 at 10", "scroll 8 at 10",
                                                         "scroll 6 at 0", "scroll 8 at 0"}));
    });
}

TEST_F(Dialogs, ComboBoxReportsOnlyTheUsersChoice) {
    Run([&](HWND d) {
        HWND c = GetDlgItem(d, 14);
        for (const char* text : {"Automatic", "640 by 480, 16 bit color", "640 by 480, 16 bit color"}) {
            LRESULT i = SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            // Without CBS_SORT each string is appended, so i runs 0, 1, 2 and item 0 holds -1 as
            // its data; the duplicate string still gets its own item.
            SendMessageA(c, CB_SETITEMDATA, static_cast<WPARAM>(i), i - 1);
        }
        EXPECT_EQ(pt::ComboItems(c).size(), 3u);
        EXPECT_EQ(SendMessageA(c, CB_GETITEMDATA, 0, 0), -1);
        // Index 5 is past the three items, so the call answers CB_ERR.
        EXPECT_EQ(SendMessageA(c, CB_GETITEMDATA, 5, 0), CB_ERR);
        SendMessageA(c, CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL from the program notifies nothing.
        EXPECT_TRUE(seen.events.empty());
        pt::ChooseComboItem(c, 2);
        EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 2);
        pt::ChooseComboItem(c, 2);  // the same item again changes nothing
        // The first choice logs drop-down (7), close-up (8), then one selection change (1);
        // choosing item 2 again only drops and closes the list.
        EXPECT_EQ(seen.events, (std::vector<std::string>{"combo 7", "combo 8", "combo 1", "combo 7", "combo 8"}));
        SendMessageA(c, CB_RESETCONTENT, 0, 0);
        // After CB_RESETCONTENT there are no items and so no selection.
        EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(SendMessageA(c, CB_GETCOUNT, 0, 0), 0);
    });
}

// Handles what waits as the dialog's modal loop does.
void PumpDialog(HWND dialog) {
    MSG m;
    // Drains every queued message without waiting. IsDialogMessageA sees each message first, so
    // dialog keys such as Tab and Enter are handled as in the dialog, and only what it declines is
    // translated and dispatched.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessageA(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
}

void AddItems(HWND combo, int count) {
    for (int i = 0; i < count; ++i)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
}

// Drops the list down with a click, then lets the desktop hand the keyboard around as X does when
// the list is mapped: to the list for a moment (a window manager may leave it there), then back.
HWND DropDown(HWND dialog, HWND combo) {
    pt::ClickControl(combo);
    // The pop-up list is found by its window class; if there is no such window, the click did not
    // drop the list, and callers assert on the null.
    HWND list = FindWindowA("ComboLBox", nullptr);
    if (!list) return nullptr;
    pt::FocusFromOutside(list);
    pt::FocusFromOutside(dialog);
    // Runs the messages the focus moves queued, so they are handled before the test types its
    // keys.
    PumpDialog(dialog);
    return list;
}

// Keys typed while the list is down: where the selection is after, what the dialog heard (1 is
// CBN_SELCHANGE, 8 CBN_CLOSEUP), whether the list is still down. No key reaches the dialog: not
// Enter as its default button, not Escape as its Cancel, not Tab.
TEST_F(Dialogs, KeysInTheOpenListAreTheLists) {
    struct Key {
        int vk;
        unsigned modifiers = 0;
    };
    struct Case {
        const char* name;
        std::vector<Key> keys;
        int selection;
        std::vector<std::string> heard;
        bool down;
    };
    // CBN_SELCHANGE and CBN_CLOSEUP as Procedure logs them.
    const std::string kChange = "combo 1", kCloseUp = "combo 8";
    // Every case starts with four items and item 1 selected. Up Up reaches 0 and then stays, so
    // one change is heard. Page Down and End both stop at the last item, 3. Escape returns to item
    // 1, heard as a close-up and then a change back.
    const Case cases[] = {
        {"Down", {{VK_DOWN}}, 2, {kChange}, true},
        {"Down Down", {{VK_DOWN}, {VK_DOWN}}, 3, {kChange, kChange}, true},
        {"Up Up: no change at the top", {{VK_UP}, {VK_UP}}, 0, {kChange}, true},
        {"Home", {{VK_HOME}}, 0, {kChange}, true},
        {"End", {{VK_END}}, 3, {kChange}, true},
        {"Page Down", {{VK_NEXT}}, 3, {kChange}, true},
        {"Page Up", {{VK_PRIOR}}, 0, {kChange}, true},
        {"Down Enter", {{VK_DOWN}, {VK_RETURN}}, 2, {kChange, kCloseUp}, false},
        {"Enter", {{VK_RETURN}}, 1, {kCloseUp}, false},
        {"Down Escape: the selection it dropped with", {{VK_DOWN}, {VK_ESCAPE}}, 1, {kChange, kCloseUp, kChange}, false},
        {"Escape", {{VK_ESCAPE}}, 1, {kCloseUp}, false},
        {"Down F4", {{VK_DOWN}, {VK_F4}}, 2, {kChange, kCloseUp}, false},
        {"Down Alt+Up", {{VK_DOWN}, {VK_UP, pt::kAlt}}, 2, {kChange, kCloseUp}, false},
        {"Alt+Down", {{VK_DOWN, pt::kAlt}}, 1, {kCloseUp}, false},
        {"Tab", {{VK_TAB}}, 1, {}, true},
    };
    for (const Case& c : cases) {
        // Each case runs in a new dialog, so no list state carries from one case to the next.
        Run([&](HWND d) {
            HWND combo = GetDlgItem(d, 14);
            AddItems(combo, 4);
            SendMessageA(combo, CB_SETCURSEL, 1, 0);
            HWND list = DropDown(d, combo);
            // ASSERT leaves only the hook; the dialog then ends as one the hook leaves open.
            ASSERT_TRUE(list) << c.name;
            // Drops the notifications DropDown caused, so only those from the keys are compared.
            seen.events.clear();
            for (const Key& k : c.keys) pt::PressKey(list, k.vk, k.modifiers);
            PumpDialog(d);
            EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.selection) << c.name;
            EXPECT_EQ(seen.events, c.heard) << c.name;
            EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0, c.down) << c.name;
            // The focus stays with the combo box, whether or not the list is still down.
            EXPECT_EQ(GetFocus(), combo) << c.name;
        });
    }
}

// A character typed selects the next item that starts with it, in either case, round the list, with
// the list up or down; the dialog hears of each change (1 is CBN_SELCHANGE, 8 CBN_CLOSEUP).
TEST_F(Dialogs, TypedCharactersSelectTheNextItemStartingWithThem) {
    struct Key {
        int vk;
        unsigned modifiers = 0;
    };
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::vector<int> selections;  // after each key
    };
    const Case cases[] = {
        {"1", {{'1'}}, {3}},
        {"1 again: the next such item", {{'1'}, {'1'}}, {3, 4}},
        {"1 three times: round the list", {{'1'}, {'1'}, {'1'}}, {3, 4, 3}},
        {"8", {{'8'}}, {2}},
        {"a: either case, round to the top", {{'A'}, {'A'}}, {5, 0}},
        {"Shift+A", {{'A', pt::kShift}}, {5}},
        {"x names no item", {{'X'}}, {0}},
    };
    // Each case runs twice: with keys sent to the closed combo box, then to the dropped list.
    for (bool dropped : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dropped ? ", dropped" : ", closed"));
            Run([&](HWND d) {
                HWND combo = GetDlgItem(d, 14);
                // Items 0 to 5. "1024 by 768" (3) and "1280 by 1024" (4) start with 1, "800 by
                // 600" (2) with 8, and "Automatic" (0) and "any" (5) with a.
                for (const char* text : {"Automatic", "640 by 480", "800 by 600", "1024 by 768", "1280 by 1024", "any"})
                    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
                SendMessageA(combo, CB_SETCURSEL, 0, 0);
                // In the closed case keys are typed at the combo box itself, so it must hold the
                // focus.
                SetFocus(combo);
                HWND list = dropped ? DropDown(d, combo) : combo;
                ASSERT_TRUE(list);
                seen.events.clear();
                std::vector<std::string> heard;
                int before = 0;
                for (size_t i = 0; i < c.keys.size(); ++i) {
                    pt::PressKey(list, c.keys[i].vk, c.keys[i].modifiers);
                    PumpDialog(d);
                    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.selections[i]) << "after key " << i + 1;
                    // Builds the expected log: one selection change for each key that moved the
                    // selection, none for a key that left it, such as "x".
                    if (c.selections[i] != before) heard.push_back("combo 1");
                    before = c.selections[i];
                }
                EXPECT_EQ(seen.events, heard);
                EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0, dropped);
                // A closed list has nothing to take up, so the closed run ends here.
                if (!dropped) return;
                // Enter takes the list up with the item typed to.
                pt::PressKey(list, VK_RETURN);
                PumpDialog(d);
                EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.selections.back());
            });
        }
}

// The list goes up with the selection it shows when the keyboard leaves its combo box (a click on
// another control).
TEST_F(Dialogs, TheListGoesWithTheKeyboard) {
    Run([&](HWND d) {
        HWND combo = GetDlgItem(d, 14);
        // No CB_SETCURSEL here, so Down in the list selects item 0.
        AddItems(combo, 4);
        HWND list = DropDown(d, combo);
        ASSERT_TRUE(list);
        pt::PressKey(list, VK_DOWN);
        PumpDialog(d);
        seen.events.clear();
        // Moving the focus to check box 10 stands for the click on another control.
        SetFocus(GetDlgItem(d, 10));
        EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_FALSE(IsWindow(list));
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
        // The earlier selection change was cleared, so leaving the combo box adds only the
        // close-up.
        EXPECT_EQ(seen.events, (std::vector<std::string>{"combo 8"}));
    });
}

// A list longer than its pop-up scrolls so that the highlighted item stays in sight; a page is the
// rows shown, less one, so the row that was last stays in sight too.
TEST_F(Dialogs, TheOpenListKeepsItsHighlightInSight) {
    Run([&](HWND d) {
        HWND combo = GetDlgItem(d, 14);
        AddItems(combo, 20);
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        HWND list = DropDown(d, combo);
        ASSERT_TRUE(list);
        // The highlighted band of the list's picture: its top and height (0 when none shows).
        auto band = [&](int* top, int* height) {
            int w = 0, h = 0;
            std::vector<uint32_t> pixels;
            ASSERT_TRUE(pt::ReadWindowPixels(list, &w, &h, &pixels));
            *top = *height = 0;
            for (int y = 0; y < h; ++y)
                if (pixels[static_cast<size_t>(y * w + w - 3)] == GetSysColor(COLOR_HIGHLIGHT)) {
                    if (!*height) *top = y;
                    ++*height;
                }
        };
        int top = 0, rowHeight = 0;
        band(&top, &rowHeight);
        ASSERT_GT(rowHeight, 0);
        RECT c;
        GetClientRect(list, &c);
        // With item 0 selected at the top, top is the border above the first row, and rows is how
        // many whole rows fit in the client height.
        const int rows = c.bottom / rowHeight, border = top;
        // The list must show at least three rows and fewer than its 20 items, so it has to scroll.
        ASSERT_GE(rows, 3);
        ASSERT_LT(rows, 20);
        struct Step {
            int vk, selection, row;
        } steps[] = {{VK_END, 19, rows - 1},       {VK_PRIOR, 19 - (rows - 1), 0}, {VK_NEXT, 19, rows - 1},
                     {VK_HOME, 0, 0},              {VK_NEXT, rows - 1, rows - 1},  {VK_DOWN, rows, rows - 1},
                     {VK_UP, rows - 1, rows - 2}};
        for (const Step& step : steps) {
            pt::PressKey(list, step.vk);
            PumpDialog(d);
            EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), step.selection) << step.vk;
            int at = 0, height = 0;
            band(&at, &height);
            EXPECT_EQ(height, rowHeight) << step.vk;
            // Each highlight must be one row high and sit at the expected row, measured from the
            // border.
            EXPECT_EQ(at, border + step.row * rowHeight) << step.vk;
        }
        // Dropped again, the list shows the selection; the mouse picks the item it points at there.
        pt::PressKey(list, VK_END);
        pt::PressKey(list, VK_RETURN);
        PumpDialog(d);
        pt::ChooseComboItem(combo, 18);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 18);
    });
}

TEST_F(Dialogs, DialogsThatCannotBeMadeAnswerMinusOne) {
    // Forces dialog creation to fail, so the hook must not run.
    pt::FailDialogBoxes(true);
    EXPECT_EQ(Run([](HWND) { ADD_FAILURE() << "no dialog should open"; }), -1);
    pt::FailDialogBoxes(false);
    // Nothing is forced here: the dialog is asked for by the integer resource ID 4242 with a null
    // instance, and the answer must again be -1.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(4242), nullptr, Procedure, 0), -1);
}

}  // namespace
