// Mouse messages, double clicks, WM_SETCURSOR, capture and accelerators.
#include <gtest/gtest.h>

#include "platform/resource_table.h"
#include "platform/testing.h"
#include "recorder.h"

namespace {

using platform::testing::Click;
using platform::testing::MoveMouse;

constexpr DWORD kWindowed = 0x90ce0000;

TEST(Input, MouseMoveIsInClientCoordinatesAfterSetCursor) {
    Recorder r;
    HWND w = r.Create(kWindowed, 100, 100, 300, 200);
    Recorder::Pump();
    r.Clear();
    MoveMouse(w, 4 + 10, 23 + 20);  // frame 4, caption 19
    MoveMouse(w, 4 + 10, 23 + 20);  // the same place again still comes
    Recorder::Pump();
    EXPECT_EQ(r.Only(w, {WM_SETCURSOR, WM_MOUSEMOVE}),
              (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEMOVE, WM_SETCURSOR, WM_MOUSEMOVE}));
    auto moves = r.Of(WM_MOUSEMOVE);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 20);
    auto cursor = r.Of(WM_SETCURSOR);
    EXPECT_EQ(LOWORD(cursor[0].lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(cursor[0].lParam), WM_MOUSEMOVE);
    // Over the caption it is a non-client move.
    r.Clear();
    MoveMouse(w, 100, 10);
    Recorder::Pump();
    EXPECT_EQ(r.Only(w, {WM_MOUSEMOVE, WM_NCMOUSEMOVE}), (std::vector<UINT>{WM_NCMOUSEMOVE}));
}

TEST(Input, DoubleClickForDoubleClickClasses) {
    Recorder r;
    HWND w = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    Recorder::Pump();
    r.Clear();
    Click(w, 50, 50);
    Click(w, 51, 50);
    Click(w, 51, 51);  // a third click starts over
    Recorder::Pump();
    EXPECT_EQ(r.Only(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // Too far apart: two single clicks.
    r.Clear();
    Click(w, 10, 10);
    Click(w, 150, 150);
    Recorder::Pump();
    EXPECT_TRUE(r.Of(WM_LBUTTONDBLCLK).empty());
}

// A window made where a closed one was may get its handle; a click on it just after the one that
// closed the other (as the settings dialog's OK button closes it) is a single click.
TEST(Input, AClickOnAWindowGoneIsNotTheFirstOfADoubleClick) {
    Recorder r;
    HWND gone = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    Recorder::Pump();
    Click(gone, 50, 50);
    Recorder::Pump();
    DestroyWindow(gone);
    Recorder::Pump();
    std::vector<HWND> others;  // kept alive, so the next window is made in a new place
    HWND w = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    for (; w != gone && others.size() < 8; w = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200)) others.push_back(w);
    if (w != gone) GTEST_SKIP() << "no new window got the closed one's handle";
    Recorder::Pump();
    r.Clear();
    Click(w, 50, 50);
    Recorder::Pump();
    EXPECT_EQ(r.Only(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST(Input, NoDoubleClickWithoutTheClassStyle) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecorderProc;
    wc.lpszClassName = "PlainClicks";
    RegisterClassA(&wc);
    Recorder r;
    HWND w = CreateWindowExA(0, "PlainClicks", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    Recorder::Pump();
    Click(w, 5, 5);
    Click(w, 5, 5);
    Recorder::Pump();
    EXPECT_TRUE(r.Of(WM_LBUTTONDBLCLK).empty());
    EXPECT_EQ(r.Of(WM_LBUTTONDOWN).size(), 2u);
    DestroyWindow(w);
}

TEST(Input, CaptureChangeIsAnnounced) {
    Recorder r;
    HWND a = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND b = r.Create(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    SetCapture(a);
    SetCapture(b);
    ReleaseCapture();
    auto changes = r.Of(WM_CAPTURECHANGED);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].window, a);
    EXPECT_EQ(reinterpret_cast<HWND>(changes[0].lParam), b);
    EXPECT_EQ(changes[1].window, b);
    EXPECT_EQ(GetCapture(), nullptr);
}

constexpr ACCEL kTable[] = {
    {0, 'A', 40001}, {0, 'a', 40008}, {FVIRTKEY | FNOINVERT, VK_ESCAPE, 40004}, {FVIRTKEY | FNOINVERT, VK_F1, 40018},
};
const platform::EmbeddedAccelerators kAccelerators(911, kTable);

TEST(Input, AcceleratorsTranslateCharactersAndVirtualKeys) {
    Recorder r;
    HWND w = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(911));
    ASSERT_NE(table, nullptr);
    Recorder::Pump();
    r.Clear();
    using platform::testing::PressKey;
    PressKey(w, 'A', platform::testing::kShift);
    PressKey(w, 'A');
    PressKey(w, VK_ESCAPE);
    PressKey(w, VK_F1);
    PressKey(w, 'B');
    int untranslated = 0;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (TranslateAcceleratorA(w, table, &m)) continue;
        if (m.message == WM_CHAR) ++untranslated;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    std::vector<WORD> commands;
    for (const Recorded& c : r.Of(WM_COMMAND)) commands.push_back(LOWORD(c.wParam));
    // Escape matches its virtual key on the key down, so it never becomes a character.
    EXPECT_EQ(commands, (std::vector<WORD>{40001, 40008, 40004, 40018}));
    EXPECT_EQ(untranslated, 1);  // only "b"
}

// Keys typed before the focus moves (as a dialog appears) go where the focus is when they are read.
TEST(Input, KeysGoToTheFocusOfTheirReading) {
    Recorder r;
    HWND typedIn = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND focused = r.Create(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    SetFocus(typedIn);
    Recorder::Pump();
    r.Clear();
    platform::testing::PressKey(typedIn, VK_ESCAPE);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));  // queues the key, takes nothing
    SetFocus(focused);
    Recorder::Pump();
    EXPECT_TRUE(r.Only(typedIn, {WM_KEYDOWN, WM_KEYUP}).empty());
    EXPECT_EQ(r.Only(focused, {WM_KEYDOWN, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
}

// Input read for a window that is destroyed before it is handed out (the first of two Esc presses
// ends a dialog) goes where input goes when it is read: here, to the owner under the dialog.
TEST(Input, InputQueuedForADestroyedWindowGoesWhereInputGoesWhenRead) {
    Recorder r;
    HWND owner = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    HWND dialog = r.Create(WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, owner);
    SetActiveWindow(dialog);
    SetFocus(dialog);
    Recorder::Pump();
    r.handler = [&](HWND w, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (w == dialog && (message == WM_KEYDOWN || message == WM_LBUTTONDOWN)) {
            SetActiveWindow(owner);
            DestroyWindow(dialog);
        }
        return false;
    };

    r.Clear();
    platform::testing::PressKey(dialog, VK_ESCAPE);
    platform::testing::PressKey(dialog, VK_ESCAPE);
    Recorder::Pump();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(r.Only(owner, {WM_KEYDOWN, WM_KEYUP}), (std::vector<UINT>{WM_KEYUP, WM_KEYDOWN, WM_KEYUP}));

    // A press that ends a window: the release, read for it too, reaches the window under the point.
    dialog = r.Create(WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, owner);
    Recorder::Pump();
    r.Clear();
    platform::testing::MouseDown(dialog, 10, 20);
    platform::testing::MouseUp(dialog, 10, 20);
    Recorder::Pump();
    EXPECT_FALSE(IsWindow(dialog));
    const auto releases = r.Of(WM_LBUTTONUP);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].window, owner);
    EXPECT_EQ(GET_X_LPARAM(releases[0].lParam), 60);
    EXPECT_EQ(GET_Y_LPARAM(releases[0].lParam), 70);
}

struct ButtonMessage {
    UINT message;
    WPARAM wParam;
    bool operator==(const ButtonMessage&) const = default;
    friend void PrintTo(const ButtonMessage& m, std::ostream* os) { *os << std::hex << "0x" << m.message << " " << m.wParam; }
};

// Clicks read for a window that is gone before they are handed out (an OK button that ends its
// sheet, the loop too busy to read them one by one) are made afresh for the window under them:
// client or non-client by its hit test, a double click only where its class asks for them and the
// press before went to it too, with the buttons as they were when the click was made.
TEST(Input, InputForAGoneWindowIsMadeAfreshForTheWindowUnder) {
    WNDCLASSA plain{};
    plain.lpfnWndProc = RecorderProc;
    plain.lpszClassName = "PlainUnder";
    RegisterClassA(&plain);
    struct Case {
        const char* name;
        bool plainUnder;     // the window under has no CS_DBLCLKS
        int goneTop;         // where the gone window stands: over the client area under, or its caption
        DWORD goneStyle;
        bool goneBeforeRead;  // else it goes at the first release it reads
        int clicks;
        std::vector<ButtonMessage> under;
    };
    const Case cases[] = {
        {"the second click of a double click on the gone window is a press", false, 50, WS_POPUP, false, 2,
         {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}}},
        {"the same under a class without CS_DBLCLKS", true, 50, WS_POPUP, false, 2,
         {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}}},
        {"the same over the caption under: non-client", false, 0, WS_POPUP, false, 2,
         {{WM_NCLBUTTONDOWN, HTCAPTION}, {WM_NCLBUTTONUP, HTCAPTION}}},
        {"both clicks made afresh: a double click under", false, 50, WS_POPUP, true, 2,
         {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}, {WM_LBUTTONDBLCLK, MK_LBUTTON}, {WM_LBUTTONUP, 0}}},
        {"both made afresh under a class without CS_DBLCLKS: two presses", true, 50, WS_POPUP, true, 2,
         {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}, {WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}}},
        {"a press on the gone window's caption is a client press under", false, 50, kWindowed, true, 1,
         {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}}},
    };
    for (const Case& c : cases) {
        Recorder r;
        HWND under = CreateWindowExA(0, c.plainUnder ? "PlainUnder" : Recorder::kClass, "", kWindowed | WS_VISIBLE, 0, 0, 300,
                                     200, nullptr, nullptr, nullptr, nullptr);
        HWND gone = r.Create(c.goneStyle | WS_VISIBLE, 50, c.goneTop, 100, 100, under);
        Recorder::Pump();
        r.handler = [&](HWND w, UINT message, WPARAM, LPARAM, LRESULT* result) {
            if (w == gone && message == WM_LBUTTONUP) DestroyWindow(gone);
            *result = 0;
            return w == under && message == WM_NCLBUTTONDOWN;  // no move loop on the caption
        };
        r.Clear();
        for (int i = 0; i < c.clicks; ++i) Click(gone, 10, 10);
        if (c.goneBeforeRead) {
            MSG m;
            PeekMessageA(&m, nullptr, WM_APP, WM_APP, PM_NOREMOVE);  // the clicks are queued for it
            DestroyWindow(gone);
        }
        Recorder::Pump();
        EXPECT_FALSE(IsWindow(gone)) << c.name;
        std::vector<ButtonMessage> seen;
        for (const Recorded& m : r.log)
            if (m.window == under && ((m.message >= WM_LBUTTONDOWN && m.message <= WM_LBUTTONDBLCLK) ||
                                      (m.message >= WM_NCLBUTTONDOWN && m.message <= WM_NCLBUTTONDBLCLK)))
                seen.push_back({m.message, m.wParam});
        EXPECT_EQ(seen, c.under) << c.name;
        DestroyWindow(under);
    }
}

// The keyboard coming to a window its modal dialog has disabled (late, or from a window manager)
// leaves the dialog active, so the dialog's keys still reach it.
TEST(Input, ADisabledOwnerGainingTheKeyboardLeavesItsDialogActive) {
    Recorder r;
    HWND owner = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    HWND dialog = r.Create(WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, owner);
    EnableWindow(owner, FALSE);
    SetActiveWindow(dialog);
    SetFocus(dialog);
    Recorder::Pump();
    platform::testing::FocusFromOutside(owner);
    Recorder::Pump();
    EXPECT_EQ(GetActiveWindow(), dialog);
    r.Clear();
    platform::testing::PressKey(dialog, VK_ESCAPE);
    Recorder::Pump();
    EXPECT_EQ(r.Only(dialog, {WM_KEYDOWN, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    // An enabled window gaining it is activated.
    EnableWindow(owner, TRUE);
    platform::testing::FocusFromOutside(owner);
    Recorder::Pump();
    EXPECT_EQ(GetActiveWindow(), owner);
}

}  // namespace
