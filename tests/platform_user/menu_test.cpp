// The system menu: its items, and opening it from the button, Alt+Space and the caption.
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "recorder.h"

namespace {

using namespace platform::testing;
constexpr DWORD kWindowed = 0x90ce0000;

// Calling GetSystemMenu again with FALSE returns the same handle, so the items appended below stay
// on the window's own system menu rather than on a fresh copy.
TEST(Menu, AppendedItemsAreCheckedByCommand) {
    Recorder r;
    HWND w = r.Create(kWindowed, 0, 0, 300, 200);
    HMENU menu = GetSystemMenu(w, FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetSystemMenu(w, FALSE), menu);
    int before = GetMenuItemCount(menu);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, 137, "Jellyfish Settings\tA/a");
    AppendMenuA(menu, MF_STRING, 138, "Always On Top\tF4");
    EXPECT_EQ(GetMenuItemCount(menu), before + 3);
    // CheckMenuItem returns the item's previous check state. The first call sees the fresh item
    // unchecked, the second sees the check just set, and a command with no item (999) yields -1
    // cast to DWORD.
    EXPECT_EQ(CheckMenuItem(menu, 138, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 138, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
}

// Each way opens the system menu by a different input, and every one must show the same menu and
// send the chosen command.
TEST(Menu, OpenedEveryWayItSendsTheChosenItem) {
    struct Way {
        const char* name;
        std::function<void(HWND)> open;
    } ways[] = {
        {"button", [](HWND w) { Click(w, 10, 10); }},
        {"Alt+Space", [](HWND w) { PressKey(w, VK_SPACE, kAlt); }},
        {"right click on the caption", [](HWND w) { Click(w, 150, 10, kRight); }},
    };
    for (const Way& way : ways) {
        Recorder r;
        HWND w = r.Create(kWindowed, 100, 100, 300, 200);
        HMENU menu = GetSystemMenu(w, FALSE);
        AppendMenuA(menu, MF_STRING, 137, "Jellyfish Settings\tA/a");
        Recorder::Pump();
        r.Clear();
        HMENU opened = nullptr;
        // The callback is handed the menu that opens and returns the command to pick, so 137 picks
        // the appended item. It is reset to nullptr after the pump so later tests get no scripted
        // choice.
        ChooseMenuItems([&](HMENU m) {
            opened = m;
            return 137u;
        });
        way.open(w);
        Recorder::Pump();
        ChooseMenuItems(nullptr);
        EXPECT_EQ(opened, menu) << way.name;
        EXPECT_EQ(r.Only(w, {WM_ENTERMENULOOP, WM_EXITMENULOOP}), (std::vector<UINT>{WM_ENTERMENULOOP, WM_EXITMENULOOP})) << way.name;
        auto commands = r.Of(WM_SYSCOMMAND);
        ASSERT_FALSE(commands.empty()) << way.name;
        // back() is taken because a keyboard opening can send its own WM_SYSCOMMAND before the
        // chosen item's.
        EXPECT_EQ(commands.back().wParam, 137u) << way.name;
    }
}

TEST(Menu, ClosedWithoutAChoiceSendsNothing) {
    Recorder r;
    HWND w = r.Create(kWindowed, 100, 100, 300, 200);
    Recorder::Pump();
    r.Clear();
    // Returning 0 closes the menu with no choice: the loop still ends with one WM_EXITMENULOOP but
    // no command follows.
    ChooseMenuItems([](HMENU) { return 0u; });
    Click(w, 10, 10);
    Recorder::Pump();
    ChooseMenuItems(nullptr);
    EXPECT_EQ(r.Of(WM_EXITMENULOOP).size(), 1u);
    EXPECT_TRUE(r.Of(WM_SYSCOMMAND).empty());
}

TEST(Menu, SystemCommandsOfTheMenuAct) {
    Recorder r;
    HWND w = r.Create(kWindowed, 100, 100, 300, 200);
    // Posted, not sent, so each command goes through the pump and the default handling acts on it.
    PostMessageA(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Recorder::Pump();
    EXPECT_TRUE(IsIconic(w));
    PostMessageA(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    Recorder::Pump();
    EXPECT_FALSE(IsIconic(w));
    PressKey(w, VK_F4, kAlt);  // Alt+F4 is SC_CLOSE
    Recorder::Pump();
    EXPECT_FALSE(IsWindow(w));
    ASSERT_FALSE(r.Of(WM_SYSCOMMAND).empty());
    EXPECT_EQ(r.Of(WM_SYSCOMMAND).back().wParam, SC_CLOSE);
}

}  // namespace
