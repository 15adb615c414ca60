/*
 * Exercises the host's message loop and message handler on a fake Direct3D. The MessageLoop
 * fixture runs in test mode with one simulated 1024 x 768 display and a manual clock. Its fake
 * adapter offers a single 640 x 480 mode and is linked to the enumerated monitor. The fixture then
 * builds the device list and creates the windows, in that order, so RunMessageLoop starts from a
 * ready window. LoopHost logs the test's own WM_APP messages and posts WM_QUIT after a chosen
 * frame count. Story filters the teardown calls out of the shared log.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fake_direct3d.h"
#include "host_test_support.h"
#include "recording_host.h"

namespace {

// The fourth application message. LoopHost treats it as a resume by setting active to 1.
constexpr UINT kResume = WM_APP + 3;

// Records the test's own messages and ends the loop after a number of frames.
class LoopHost : public RecordingHost {
public:
    int quitAfterFrames = 0;
    int frames = 0;

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        // Messages WM_APP to WM_APP + 15 are logged as "message n", where n is the offset from
        // WM_APP. They return 0 without reaching SaverHost.
        if (message >= WM_APP && message < WM_APP + 16) {
            calls.push_back("message " + std::to_string(message - WM_APP));
            if (message == kResume) active = 1;
            return 0;
        }
        return SaverHost::HandleMessage(window, message, wParam, lParam);
    }
    HRESULT AdvanceScene() override {
        RecordingHost::AdvanceScene();
        // Quits after the chosen frame. A count of 0 never matches because frames is incremented
        // first.
        if (++frames == quitAfterFrames) PostQuitMessage(0);
        return S_OK;
    }
};

// A test-mode run on a fake adapter that drives the one simulated monitor.
class MessageLoop : public ::testing::Test {
protected:
    MessageLoop() {
        platform::testing::SimulateDisplays({{.rect = {0, 0, 1024, 768}}});
        // With a manual clock, time moves only when the code waits. That makes an elapsed time
        // like the 15 ms checked below exact.
        platform::testing::UseManualClock(int64_t{80} * 1000000000);
        // Clears anything left in this thread's queue, such as a WM_QUIT from an earlier test,
        // which would end the loop at once.
        DrainQueue();
        // The fake logs into the host's list, so presents appear in order among the owner's calls.
        direct3D.log = &host.calls;
        FakeAdapter& adapter = direct3D.adapters.emplace_back();
        adapter.modes = {Mode(640, 480, D3DFMT_X8R8G8B8)};
        host.mode = SaverMode::Test;
        host.EnumerateMonitors();
        // The adapter is given the enumerated monitor's handle so BuildDeviceList can match the
        // two.
        adapter.monitor = host.monitors[0].monitor;
        host.direct3D = &direct3D;
        EXPECT_EQ(host.BuildDeviceList(), S_OK);
        EXPECT_EQ(host.CreateSaverWindows(), S_OK);
    }
    ~MessageLoop() override {
        if (IsWindow(host.mainWindow)) DestroyWindow(host.mainWindow);
        // Detaches the fixture-owned fake before the host is torn down, so the host's teardown
        // does not reach it.
        host.direct3D = nullptr;
        DrainQueue();
        platform::testing::UseRealClock();
        platform::testing::SimulateDisplays({});
    }

    // The calls that tell the loop's story: the owner's, the test's messages and the presents.
    std::vector<std::string> Story() const {
        // rfind with position 0 is a prefix test, so every numbered DestroyDeviceResources and
        // OnDeviceLost entry is dropped.
        std::vector<std::string> story;
        for (const std::string& call : host.calls)
            if (call != "ShutdownScene" && call.rfind("DestroyDeviceResources", 0) != 0 &&
                call.rfind("OnDeviceLost", 0) != 0)
                story.push_back(call);
        return story;
    }

    FakeDirect3D direct3D;
    LoopHost host;
};

TEST_F(MessageLoop, HandlesWaitingMessagesThenOneFramePerIdlePass) {
    // Both waiting messages are handled before the first frame. After that, each idle pass
    // advances, renders and presents one frame.
    PostMessageA(host.mainWindow, WM_APP + 1, 0, 0);
    PostMessageA(host.mainWindow, WM_APP + 2, 0, 0);
    host.quitAfterFrames = 3;
    const DWORD before = timeGetTime();
    EXPECT_EQ(host.RunMessageLoop(), S_OK);
    EXPECT_EQ(timeGetTime() - before, 15u);  // each frame comes after its own 5 ms sleep
    EXPECT_EQ(Story(), (std::vector<std::string>{"InitScene", "CreateDeviceResources 0", "RestoreDeviceResources 0",
                                                 "message 1", "message 2", "AdvanceScene", "RenderScene 0",
                                                 "Present device0", "AdvanceScene", "RenderScene 0",
                                                 "Present device0", "AdvanceScene", "RenderScene 0",
                                                 "Present device0"}));
}

TEST_F(MessageLoop, PausedLoopWaitsForMessagesWithoutRendering) {
    // While inactive the loop waits for messages. It handles the posted one, stops at the quit and
    // never renders.
    host.active = 0;
    PostMessageA(host.mainWindow, WM_APP + 1, 0, 0);
    PostQuitMessage(0);
    EXPECT_EQ(host.RunMessageLoop(), S_OK);
    EXPECT_EQ(host.Count("AdvanceScene"), 0);
    EXPECT_EQ(host.Count("message 1"), 1);
}

TEST_F(MessageLoop, ResumedLoopRendersAgain) {
    // The resume message sets active, so the next idle pass renders one frame and the quit
    // follows.
    host.active = 0;
    PostMessageA(host.mainWindow, kResume, 0, 0);
    host.quitAfterFrames = 1;
    EXPECT_EQ(host.RunMessageLoop(), S_OK);
    EXPECT_EQ(host.Count("message 3"), 1);
    EXPECT_EQ(host.Count("AdvanceScene"), 1);
}

TEST_F(MessageLoop, FailedSceneEndsTheLoopBeforeAnyUnit) {
    // When the scene fails to start, the loop returns that error at once. Nothing else is called
    // and no output unit is made.
    host.results["InitScene"] = E_OUTOFMEMORY;
    EXPECT_EQ(host.RunMessageLoop(), E_OUTOFMEMORY);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"InitScene"}));
    EXPECT_EQ(host.unitCount, 0u);
}

// Full screen counts a move only when its position differs from the last one. A first move at (-1,
// -1) is not counted, as if that were the starting position, and returning to an earlier position
// counts again. Preview counts every distinct move; test mode counts none.
TEST(HostMessages, MousePositionsAreCountedOncePerDistinctPosition) {
    struct Case {
        SaverMode mode;
        std::vector<std::pair<int, int>> positions;
        INT counted;
    };
    const Case cases[] = {
        {SaverMode::FullScreen, {{-1, -1}}, 0},
        {SaverMode::FullScreen, {{5, 5}, {5, 5}}, 1},
        {SaverMode::FullScreen, {{5, 5}, {6, 5}, {5, 5}}, 3},
        {SaverMode::FullScreen, {{-1, -1}, {-300, 2}}, 1},
        {SaverMode::Preview, {{1, 1}, {2, 2}}, 2},
        {SaverMode::Test, {{5, 5}, {6, 6}}, 0},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        host.mode = c.mode;
        for (const auto& [x, y] : c.positions) host.HandleMessage(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        EXPECT_EQ(host.mouseMoveCount, c.counted);
    }
}

// A suspend notice shuts the scene down and posts WM_QUIT in full-screen and test runs only.
// QuitPosted also empties the queue, so one case's quit cannot leak into the next.
TEST(HostMessages, PowerSuspendEndsFullScreenAndTestRunsOnly) {
    const std::pair<SaverMode, bool> cases[] = {
        {SaverMode::FullScreen, true}, {SaverMode::Test, true}, {SaverMode::Preview, false}};
    for (const auto& [mode, ends] : cases) {
        RecordingHost host;
        host.mode = mode;
        host.HandleMessage(nullptr, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
        EXPECT_EQ(host.Count("ShutdownScene"), ends ? 1 : 0);
        EXPECT_EQ(QuitPosted(), ends);
    }
}

// In full screen, WM_SETCURSOR returns 1, and the screen-saver and next-window system commands are
// swallowed with 0.
TEST(HostMessages, FullScreenHidesTheCursorAndKeepsItsDeviceWindowsUnerased) {
    RecordingHost host;
    host.mode = SaverMode::FullScreen;
    EXPECT_EQ(host.HandleMessage(nullptr, WM_SETCURSOR, 0, 0), 1);
    EXPECT_EQ(host.HandleMessage(nullptr, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_EQ(host.HandleMessage(nullptr, WM_SYSCOMMAND, SC_NEXTWINDOW, 0), 0);

    // A made-up handle, only ever compared, never used as a real window.
    HWND deviceWindow = reinterpret_cast<HWND>(uintptr_t{0x4242});
    // One adapter slot whose device window is that handle, plus one unit, makes an erase of that
    // window return 1.
    host.adapters[0] = new AdapterSlot{};
    host.adapters[0]->deviceWindow = deviceWindow;
    host.adapterCount = 1;
    host.unitCount = 1;
    EXPECT_EQ(host.HandleMessage(deviceWindow, WM_ERASEBKGND, 0, 0), 1);
    host.checkingPassword = 1;  // the password dialog needs the windows drawn normally
    EXPECT_EQ(host.HandleMessage(nullptr, WM_SETCURSOR, 0, 0), 0);
    host.unitCount = 0;
}

}  // namespace
