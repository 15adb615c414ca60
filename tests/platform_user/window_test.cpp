// Creation, showing, positions, styles and destruction, with the messages Windows sends.
#include <gtest/gtest.h>

#include "platform/testing.h"
#include "recorder.h"

namespace {

// The frame this style gets is 4 pixels on each side plus a 19-pixel caption, and the expected
// rectangles and client sizes below are built from those numbers.
constexpr DWORD kWindowed = 0x90ce0000;  // popup, visible, caption, system menu, sizing frame, minimize box

TEST(Window, CreationSendsItsMessagesInOrderBeforeReturning) {
    Recorder r;
    // A 328x267 window gives a 320x240 client: 328 - 2*4 wide and 267 - 2*4 - 19 high.
    HWND w = r.Create(kWindowed, 100, 100, 328, 267);
    ASSERT_NE(w, nullptr);
    // In the expected order, WM_ACTIVATE comes between WM_WINDOWPOSCHANGING and
    // WM_WINDOWPOSCHANGED, so activation happens inside the show's position change.
    EXPECT_EQ(r.Only(w, {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                         WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_ACTIVATE}),
              (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                                 WM_WINDOWPOSCHANGING, WM_ACTIVATE, WM_WINDOWPOSCHANGED}));
    // The first WM_SIZE of the shown window is not a minimized one and carries the client size.
    auto sizes = r.Of(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.front().wParam, SIZE_RESTORED);
    // LOWORD holds the client width and HIWORD the client height, which gives 320 and 240 here.
    EXPECT_EQ(LOWORD(sizes.front().lParam), 328 - 8);
    EXPECT_EQ(HIWORD(sizes.front().lParam), 267 - 8 - 19);
    EXPECT_TRUE(IsWindowVisible(w));
}

TEST(Window, WindowRectIsValidDuringCreate) {
    Recorder r;
    RECT seen{};
    r.handler = [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT*) {
        // Because the rectangle is read inside WM_CREATE, the test fails if the position and size
        // are applied only after creation returns.
        if (m == WM_CREATE) GetWindowRect(w, &seen);
        return false;
    };
    r.Create(kWindowed, 40, 50, 300, 200);
    EXPECT_EQ(seen.left, 40);
    EXPECT_EQ(seen.top, 50);
    // 40 + 300 and 50 + 200: the right and bottom edges are the position plus the size.
    EXPECT_EQ(seen.right, 340);
    EXPECT_EQ(seen.bottom, 250);
}

TEST(Window, CreateFailsWhenTheProcedureRefuses) {
    Recorder r;
    // Answering -1 to WM_CREATE must make creation return null while the window still gets exactly
    // one WM_DESTROY.
    r.handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* result) {
        if (m != WM_CREATE) return false;
        *result = -1;
        return true;
    };
    EXPECT_EQ(r.Create(kWindowed, 0, 0, 200, 200), nullptr);
    EXPECT_EQ(r.Of(WM_DESTROY).size(), 1u);
    // A class that was never registered also fails, and there is no procedure to run.
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// Counts every window in the sibling list of `any`, from the first in z order, so a top-level
// argument counts top-level windows and not their children.
int TopLevelWindowCount(HWND any) {
    int n = 0;
    for (HWND w = GetWindow(any, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) ++n;
    return n;
}

// The refused creation counts only top-level windows, fires once, and leaves no trace of a
// half-made window: no message, no window, the error for GetLastError.
TEST(Window, TheNthTopLevelCreationCanBeRefused) {
    Recorder r;
    platform::testing::FailWindowCreation(1);
    // Passing 0 must cancel the refusal armed just above, because the next creation is expected to
    // succeed.
    platform::testing::FailWindowCreation(0);
    HWND before = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    ASSERT_NE(before, nullptr);

    // With 2, `first` is the first top-level creation and succeeds, the child is not counted, and
    // the popup created after it is the second one and is refused.
    platform::testing::FailWindowCreation(2);
    HWND first = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, before);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(r.Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, first), nullptr);
    const int windows = TopLevelWindowCount(first);
    r.Clear();
    // Clearing the log and the last error means the checks see only what the refused creation
    // leaves behind.
    SetLastError(0);
    EXPECT_EQ(r.Create(WS_POPUP | WS_VISIBLE, 100, 0, 100, 100, first), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_TRUE(r.log.empty());
    // Pumping lets any posted WM_DESTROY arrive, so its absence shows that no half-made window is
    // left to destroy.
    Recorder::Pump();
    EXPECT_TRUE(r.Of(WM_DESTROY).empty());
    EXPECT_EQ(TopLevelWindowCount(first), windows);

    // The refusal fires once, so the same call succeeds next time.
    EXPECT_NE(r.Create(WS_POPUP | WS_VISIBLE, 100, 0, 100, 100, first), nullptr);
}

TEST(Window, SetWindowPosHonoursTheRectangleOfWindowPosChanging) {
    Recorder r;
    HWND w = r.Create(kWindowed, 100, 100, 300, 200);
    r.Clear();
    r.handler = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT* result) {
        if (m != WM_WINDOWPOSCHANGING) return false;
        auto* wp = reinterpret_cast<WINDOWPOS*>(l);
        // The handler replaces the asked 500,500 100x100 with 10,20 400x300, so the window ends at
        // 10,20,410,320.
        wp->x = 10, wp->y = 20, wp->cx = 400, wp->cy = 300;
        *result = 0;
        return true;
    };
    ASSERT_TRUE(SetWindowPos(w, nullptr, 500, 500, 100, 100, SWP_NOZORDER));
    RECT rect;
    GetWindowRect(w, &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 410);
    EXPECT_EQ(rect.bottom, 320);
    // WM_MOVE and WM_SIZE come after WM_WINDOWPOSCHANGED, in that order.
    EXPECT_EQ(r.Only(w, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    // The caller's flags still hold: with SWP_NOMOVE the handler's position is not applied.
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    GetWindowRect(w, &rect);
    EXPECT_EQ(rect.left, 10);
}

TEST(Window, StyleChangeTakesEffectWithFrameChanged) {
    Recorder r;
    HWND w = r.Create(kWindowed, 0, 0, 320, 240);
    // The new style alone is not enough. Once SWP_FRAMECHANGED makes the frame be recomputed, a
    // window with no caption or border has a client area of the whole 320x240.
    SetWindowLongA(w, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    SetWindowPos(w, HWND_TOPMOST, 0, 0, 320, 240, SWP_FRAMECHANGED);
    RECT c;
    GetClientRect(w, &c);
    EXPECT_EQ(c.right, 320);
    EXPECT_EQ(c.bottom, 240);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)), WS_POPUP | WS_VISIBLE);
}

TEST(Window, AdjustWindowRectAgreesWithTheFrame) {
    Recorder r;
    // `expected` is the window rectangle that AdjustWindowRect must give for the 320x240 client at
    // 100,100.
    struct Case {
        DWORD style;
        RECT expected;
    } cases[] = {
        {kWindowed, {100 - 4, 100 - 23, 420 + 4, 340 + 4}},
        {WS_CHILD | WS_VISIBLE, {100, 100, 420, 340}},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, {100 - 3, 100 - 22, 420 + 3, 340 + 3}},
    };
    for (const Case& c : cases) {
        RECT a{100, 100, 420, 340};
        AdjustWindowRect(&a, c.style, FALSE);
        EXPECT_EQ(a.left, c.expected.left);
        EXPECT_EQ(a.top, c.expected.top);
        EXPECT_EQ(a.right, c.expected.right);
        EXPECT_EQ(a.bottom, c.expected.bottom);
        // A child gets no frame and is not created, because it has no parent here.
        if (c.style & WS_CHILD) continue;
        // Creating at the adjusted rectangle must round-trip: a 320x240 client whose origin is
        // back at screen 100,100.
        HWND w = r.Create(c.style, a.left, a.top, a.right - a.left, a.bottom - a.top);
        RECT client;
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, 320);
        EXPECT_EQ(client.bottom, 240);
        POINT p{0, 0};
        ClientToScreen(w, &p);
        EXPECT_EQ(p.x, 100);
        EXPECT_EQ(p.y, 100);
        DestroyWindow(w);
    }
    // These metrics explain the third case: a caption with no sizing frame gets a 3-pixel frame,
    // so its top edge is 3 + 19 = 22 pixels above the client.
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
}

TEST(Window, DestroyingAnOwnerDestroysOwnedWindowsAndChildren) {
    Recorder r;
    HWND owner = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND owned1 = r.Create(WS_POPUP | WS_VISIBLE, 100, 0, 100, 100, owner);
    HWND owned2 = r.Create(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, owner);
    HWND child = r.Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, owned1);
    r.Clear();
    // The close is posted, so nothing is destroyed until the pump. It cascades from the owner to
    // both owned windows and to the child of owned1.
    PostMessageA(owner, WM_CLOSE, 0, 0);
    Recorder::Pump();
    for (HWND w : {owner, owned1, owned2, child}) {
        EXPECT_FALSE(IsWindow(w));
        EXPECT_EQ(r.Only(w, {WM_DESTROY}).size(), 1u);
    }
    // Owned windows go before their owner.
    auto destroys = r.Of(WM_DESTROY);
    ASSERT_EQ(destroys.size(), 4u);
    // The owner's WM_DESTROY must come last of the four.
    EXPECT_EQ(destroys.back().window, owner);
}

TEST(Window, MinimizeAndRestoreComeAsSizeMessages) {
    Recorder r;
    HWND w = r.Create(kWindowed, 0, 0, 300, 200);
    r.Clear();
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsIconic(w));
    auto sizes = r.Of(WM_SIZE);
    // Exactly two WM_SIZE messages are expected, one for the minimize and one for the restore.
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(sizes[1].wParam, SIZE_RESTORED);
    // 300 - 2*4 = 292, the restored client width.
    EXPECT_EQ(LOWORD(sizes[1].lParam), 300 - 8);
    // The window manager minimizing it arrives the same way.
    r.Clear();
    platform::testing::MinimizeFromOutside(w);
    // Changes made from outside arrive through the queue, so each one is pumped before the log is
    // read.
    Recorder::Pump();
    platform::testing::RestoreFromOutside(w);
    Recorder::Pump();
    sizes = r.Of(WM_SIZE);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(sizes[1].wParam, SIZE_RESTORED);
}

TEST(Window, TopmostOrder) {
    Recorder r;
    HWND a = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    HWND b = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HWND c = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    EXPECT_TRUE(GetWindowLongA(a, GWL_EXSTYLE) >= 0);
    // `c` is the newest window, yet the topmost `a` must still head the list.
    EXPECT_EQ(GetWindow(c, GW_HWNDFIRST), a);  // a new window stays below the topmost one
    SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Once `a` is no longer topmost, raising `b` puts it first.
    EXPECT_EQ(GetWindow(c, GW_HWNDFIRST), b);
}

// An owned window is never below its owner: raised, made topmost or not, the owner takes the
// windows it owns in its band along, above it in their order; a topmost box over a dialog stays
// topmost when the dialog's owner is not.
TEST(Window, OwnedWindowsStayAboveTheirOwnerInTheZOrder) {
    Recorder r;
    HWND owner = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    HWND dialog = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, owner);
    HWND box = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, dialog, WS_EX_TOPMOST);
    HWND other = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    // Walks the whole top-level list but keeps only the four test windows, so other windows do not
    // affect the comparison.
    auto zOrder = [&] {
        std::vector<HWND> order;
        for (HWND w = GetWindow(owner, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT))
            if (w == owner || w == dialog || w == box || w == other) order.push_back(w);
        return order;
    };
    // Each step moves `window` after `after` and gives the expected order of the four windows
    // afterwards.
    struct Step {
        HWND window, after;
        std::vector<HWND> order;  // top first
    } steps[] = {
        {owner, HWND_TOP, {box, dialog, owner, other}},       {owner, HWND_TOPMOST, {box, dialog, owner, other}},
        {other, HWND_TOP, {box, dialog, owner, other}},       {other, HWND_TOPMOST, {other, box, dialog, owner}},
        {owner, HWND_TOPMOST, {box, dialog, owner, other}},   {owner, HWND_NOTOPMOST, {box, other, dialog, owner}},
        {owner, nullptr, {box, other, dialog, owner}},        {other, HWND_NOTOPMOST, {box, other, dialog, owner}},
        {owner, HWND_TOP, {box, dialog, owner, other}},
    };
    for (const Step& s : steps) {
        SetWindowPos(s.window, s.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // The pointer difference gives the index of the failing step.
        EXPECT_EQ(zOrder(), s.order) << "step " << &s - steps;
    }
}

TEST(Window, ForeignParentGetsAChildOfItsSize) {
    Recorder r;
    const unsigned long id = 0x3a00017;
    // The number is used directly as a window handle. Until CreateForeignWindow registers it, no
    // window has this handle.
    HWND foreign = reinterpret_cast<HWND>(static_cast<uintptr_t>(id));
    EXPECT_EQ(r.Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, foreign), nullptr);  // no such window
    EXPECT_FALSE(IsWindow(foreign));
    platform::testing::CreateForeignWindow(id, 152, 112);
    EXPECT_TRUE(IsWindow(foreign));
    RECT parentClient;
    ASSERT_TRUE(GetClientRect(foreign, &parentClient));
    EXPECT_EQ(parentClient.right, 152);
    // The child is sized to the foreign window's client area, 152x112.
    HWND child = r.Create(WS_CHILD | WS_VISIBLE, 0, 0, parentClient.right, parentClient.bottom, foreign);
    ASSERT_NE(child, nullptr);
    RECT c;
    GetClientRect(child, &c);
    EXPECT_EQ(c.right, 152);
    EXPECT_EQ(c.bottom, 112);
    platform::testing::DestroyForeignWindow(id);
    // Pumping lets the foreign window's destruction reach the child, which must then be gone and
    // have received exactly one WM_DESTROY.
    Recorder::Pump();
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(r.Only(child, {WM_DESTROY}).size(), 1u);
}

}  // namespace
