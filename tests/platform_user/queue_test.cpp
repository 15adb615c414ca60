// Queue order, window filters, synchronous sends, timers and signals.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/testing.h"
#include "recorder.h"
#include "user/queue.h"

namespace {

TEST(Queue, PaintWaitsUntilPostedMessagesAreHandled) {
    Recorder r;
    HWND w = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Recorder::Pump();
    r.Clear();
    InvalidateRect(w, nullptr, FALSE);
    PostMessageA(w, WM_USER, 1, 0);
    PostMessageA(w, WM_USER, 2, 0);
    Recorder::Pump();
    EXPECT_EQ(r.Only(w, {WM_USER, WM_PAINT}), (std::vector<UINT>{WM_USER, WM_USER, WM_PAINT}));
    // Validated by DefWindowProc: no second WM_PAINT.
    r.Clear();
    Recorder::Pump();
    EXPECT_TRUE(r.Of(WM_PAINT).empty());
}

TEST(Queue, UpdateWindowPaintsBeforeReturning) {
    Recorder r;
    HWND w = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Recorder::Pump();
    r.Clear();
    UpdateWindow(w);
    EXPECT_TRUE(r.Of(WM_PAINT).empty());  // nothing to paint
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    EXPECT_EQ(r.Only(w, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
}

TEST(Queue, WindowFilteredGetMessageStillSeesQuit) {
    Recorder r;
    HWND a = r.Create(WS_POPUP, 0, 0, 10, 10);
    HWND b = r.Create(WS_POPUP, 0, 0, 10, 10);
    PostMessageA(b, WM_USER, 0, 0);
    PostQuitMessage(3);
    MSG m;
    EXPECT_EQ(GetMessageA(&m, a, 0, 0), FALSE);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    // The other window's message is still waiting.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, b);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST(Queue, TimerFiresAfterItsIntervalAndStopsWhenKilled) {
    platform::testing::UseManualClock(1'000'000'000);
    struct RealClockAfter {
        ~RealClockAfter() { platform::testing::UseRealClock(); }
    } realClockAfter;  // also when a check below stops the test
    Recorder r;
    HWND w = r.Create(WS_POPUP, 0, 0, 10, 10);
    ASSERT_NE(SetTimer(w, 1, 500, nullptr), 0u);
    Recorder::Pump();
    EXPECT_TRUE(r.Of(WM_TIMER).empty());
    platform::testing::AdvanceManualClock(499'000'000);
    Recorder::Pump();
    EXPECT_TRUE(r.Of(WM_TIMER).empty());
    platform::testing::AdvanceManualClock(1'000'000);
    Recorder::Pump();
    ASSERT_EQ(r.Of(WM_TIMER).size(), 1u);
    EXPECT_EQ(r.Of(WM_TIMER)[0].wParam, 1u);
    // GetMessage waits for the next one (the manual clock moves on while it sleeps).
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, w, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    KillTimer(w, 1);
    platform::testing::AdvanceManualClock(5'000'000'000);
    r.Clear();
    Recorder::Pump();
    EXPECT_TRUE(r.Of(WM_TIMER).empty());
}

TEST(Queue, TranslateMessagePutsTheCharacterNext) {
    Recorder r;
    HWND w = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    Recorder::Pump();
    r.Clear();
    platform::testing::PressKey(w, 'A', platform::testing::kShift);
    platform::testing::PressKey(w, 'A');
    platform::testing::PressKey(w, 'A', platform::testing::kCapsLock);
    platform::testing::PressKey(w, VK_ESCAPE);
    Recorder::Pump();
    std::vector<WPARAM> chars;
    for (const Recorded& c : r.Of(WM_CHAR)) chars.push_back(c.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{'A', 'a', 'A', 0x1B}));
    ASSERT_EQ(r.Only(w, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}).size(), 12u);
    EXPECT_EQ(r.Only(w, {WM_KEYDOWN, WM_CHAR, WM_KEYUP})[1], WM_CHAR);  // right after its key down
}

TEST(Queue, TerminationSignalClosesTheMainWindow) {
    Recorder r;
    HWND main = r.Create(WS_POPUP, 0, 0, 10, 10);
    HWND other = r.Create(WS_POPUP, 0, 0, 10, 10);
    r.Clear();
    std::raise(SIGTERM);
    Recorder::Pump();
    EXPECT_EQ(r.Only(main, {WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_TRUE(IsWindow(other));
}

// A signal that comes while modal loops run inside each other (a dialog over a dialog) ends every
// one of them, the outer ones too, besides closing the main window.
TEST(Queue, TerminationSignalEndsEveryModalLoop) {
    Recorder r;
    HWND main = r.Create(WS_POPUP, 0, 0, 10, 10);
    // A loop that does not end fails instead of hanging: the ticks wake it to look at the time.
    HWND ticker = r.Create(WS_POPUP, 0, 0, 10, 10);
    SetTimer(ticker, 1, 20, nullptr);
    const DWORD deadline = GetTickCount() + 5000;
    auto tooLate = [&] { return static_cast<int32_t>(GetTickCount() - deadline) >= 0; };
    bool raised = false, innerRan = false, tooLong = false;
    platform::user::RunModalLoop([&] { return innerRan || (tooLong = tooLate()); }, [&] {
        platform::user::RunModalLoop([&] { return (tooLong = tooLate()); }, [&] {
            if (!raised) std::raise(SIGTERM);
            raised = true;
        });
        innerRan = true;
        platform::user::RunModalLoop([&] { return (tooLong = tooLate()); });  // the quit still stands
    });
    EXPECT_TRUE(raised);
    EXPECT_FALSE(tooLong);
    EXPECT_FALSE(IsWindow(main));
    MSG m;
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // and the outer loop ends on it
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
}

}  // namespace
