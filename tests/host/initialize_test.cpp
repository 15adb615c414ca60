/*
 * Drives the host's start-up and run from a command line against the platform's simulated displays
 * and Direct3D fault switches. The Startup fixture gives each test its own runtime folder and so
 * its own single-instance lock. It also sets up one 1024 x 768 display, a fresh registry and a
 * hook that records every message box and answers IDOK. Each test sets the command line through
 * Start, calls Initialize and often Run, then checks the mode, the error state, the owner calls
 * logged by RecordingHost and the boxes shown. ClosingHost ends a run by posting WM_CLOSE after a
 * chosen number of frames or after the error box is painted.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host_constants.h"
#include "host_test_support.h"
#include "recording_host.h"
#include "scratch_folder.h"
#include "window_pixels.h"

namespace {

// One recorded message box: its text, its caption and the type flags it was shown with.
struct Box {
    std::string text, caption;
    UINT type;
};

// A freshly made host registers itself as hostInstance and starts with these styles, swap effects,
// depth limits, title and an empty registry path.
TEST(HostDefaults, AsTheOwnerFindsThem) {
    RecordingHost host;
    EXPECT_EQ(hostInstance, &host);
    EXPECT_EQ(host.windowedStyle, 0x90ce0000u);
    EXPECT_EQ(host.fullScreenStyle, 0x90000000u);
    EXPECT_EQ(host.fullScreenSwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(host.windowedSwapEffect, D3DSWAPEFFECT_COPY);
    EXPECT_EQ(host.minDepthBits, 16u);
    EXPECT_EQ(host.minStencilBits, 0u);
    EXPECT_EQ(host.active, 1);
    EXPECT_STREQ(host.windowTitle, "Oceliva Screensaver");
    EXPECT_STREQ(host.registryPath, "");
    EXPECT_FALSE(host.useDepthBuffer || host.oneScreenOnly || host.allowReference || host.multithreaded);

    // The single-instance event name must be exactly 32 characters, each a lowercase letter or a
    // digit.
    const std::string event = HostNames::kInstanceEvent;
    EXPECT_EQ(event.size(), 32u);
    for (char c : event) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << c;
}

// Closes the main window once a number of frames have been advanced.
class ClosingHost : public RecordingHost {
public:
    // With the default of 0 the count never matches, because frames is incremented before the
    // comparison and starts at 1. The window is then never closed by frame count.
    int closeAfterFrames = 0;
    HRESULT AdvanceScene() override {
        RecordingHost::AdvanceScene();
        // The close is posted, not sent, so it reaches the window through the message loop after
        // this frame has finished.
        if (++frames == closeAfterFrames) PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        return S_OK;
    }
    // Closes the window once the error box has been painted.
    void PaintErrorBox(HWND window, HDC dc) override {
        // The base class draws the box first. Only then is the call logged for Count and the close
        // queued, so the box is painted before the run ends.
        SaverHost::PaintErrorBox(window, dc);
        calls.push_back("PaintErrorBox");
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
    }

private:
    // Number of AdvanceScene calls so far; only AdvanceScene changes it.
    int frames = 0;
};

// Start-up on the platform's own Direct3D with a simulated display; message boxes are recorded.
// ctest runs the tests side by side: each takes the single-instance lock in a folder of its own.
class Startup : public ::testing::Test {
protected:
    Startup() {
        // An XDG runtime directory is expected to be usable by its owner only (mode 0700), so the
        // scratch folder's permissions are set to exactly that before it is exported.
        std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        platform::testing::SimulateDisplays({{.rect = {0, 0, 1024, 768}}});
        // The callback captures this and appends to boxes. The destructor clears the callback
        // before boxes is destroyed.
        platform::testing::AnswerMessageBoxes([this](const std::string& text, const std::string& caption, UINT type) {
            boxes.push_back({text, caption, type});
            return IDOK;
        });
        // Each test reads and writes settings in an empty registry folder of its own.
        UseFreshRegistry();
    }
    ~Startup() override {
        // Any surviving window is destroyed and the queue drained, so no WM_CLOSE or WM_QUIT is
        // left for the next test on this thread. Then every platform hook is reset.
        if (IsWindow(host.mainWindow)) DestroyWindow(host.mainWindow);
        DrainQueue();
        platform::testing::AnswerMessageBoxes(nullptr);
        platform::testing::SetCommandLineText(nullptr);
        platform::testing::ResetD3D9Faults();
        platform::testing::SimulateDisplays({});
    }

    // Initialize reads the command line text set here, so the text must be in place before the
    // call.
    HRESULT Start(const char* commandLine) {
        platform::testing::SetCommandLineText(commandLine);
        return host.Initialize(GetModuleHandleA(nullptr));
    }

    // Declared first, so this member is destroyed last, after the host that used the folder.
    ScratchFolder runtime{"host-runtime"};
    std::vector<Box> boxes;
    ClosingHost host;
};

// Configure mode makes no window but still lists adapters and loads settings. Run shows the
// settings and then releases Direct3D, which leaves adapterCount at 0 and direct3D null.
TEST_F(Startup, ConfigureLoadsTheSettingsAndShowsThem) {
    EXPECT_EQ(Start("oceliva.scr /c"), S_OK);
    EXPECT_EQ(host.mode, SaverMode::Configure);
    EXPECT_FALSE(host.errorMode);
    EXPECT_EQ(host.mainWindow, nullptr);
    EXPECT_GE(host.adapterCount, 1u);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"RegisterSoftwareRenderer", "LoadSettings"}));
    EXPECT_EQ(host.Run(), 0);
    EXPECT_EQ(host.Count("ShowSettings"), 1);
    EXPECT_EQ(host.adapterCount, 0u);
    EXPECT_EQ(host.direct3D, nullptr);
    EXPECT_TRUE(boxes.empty());
}

// When Direct3D cannot be created, Initialize returns E_FAIL and shows the box at once. Its
// caption is "Error" rather than the window title, and the settings are never shown.
TEST_F(Startup, MissingDirect3DShowsItsBoxAndEnds) {
    platform::testing::FailDirect3DCreate(true);
    EXPECT_EQ(Start("oceliva.scr"), E_FAIL);
    EXPECT_TRUE(host.errorMode);
    EXPECT_EQ(host.errorCode, SaverError::NoDirect3D);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "DirectX9 not installed\nThis program will exit!");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(host.Count("ShowSettings"), 0);
}

// A single 320 x 240 display offers no usable mode. Initialize still returns S_OK but enters error
// mode and skips LoadSettings. The box appears only during Run, with the window title as its
// caption.
TEST_F(Startup, NoUsableAdapterKeepsTheSettingsUnloaded) {
    platform::testing::SimulateDisplays({{.rect = {0, 0, 320, 240}}});
    EXPECT_EQ(Start("oceliva.scr /c"), S_OK);
    EXPECT_TRUE(host.errorMode);
    EXPECT_EQ(host.errorCode, SaverError::NoCompatibleDevices);
    EXPECT_EQ(host.Count("LoadSettings"), 0);
    host.Run();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could not find any compatible Direct3D devices.");
    EXPECT_EQ(boxes[0].caption, "Oceliva Screensaver");
}

// The results map makes the hook return InitFailed. No adapters are listed afterwards, which fits
// the hook running before the adapter list in the call order checked above.
TEST_F(Startup, FailingSoftwareRendererHookIsAnErrorMode) {
    host.results["RegisterSoftwareRenderer"] = SaverError::InitFailed;
    EXPECT_EQ(Start("oceliva.scr /c"), S_OK);
    EXPECT_TRUE(host.errorMode);
    EXPECT_EQ(host.errorCode, SaverError::InitFailed);
    EXPECT_EQ(host.adapterCount, 0u);
}

TEST_F(Startup, PreviewWithoutAUsableParentEndsQuietly) {
    // A preview with no handle, a zero handle or a handle to no existing window fails quietly. No
    // window or Direct3D object is made and no box is shown.
    for (const char* commandLine : {"oceliva.scr /p", "oceliva.scr /p 0", "oceliva.scr /p 12345"}) {
        RecordingHost preview;
        platform::testing::SetCommandLineText(commandLine);
        EXPECT_EQ(preview.Initialize(GetModuleHandleA(nullptr)), E_FAIL) << commandLine;
        EXPECT_EQ(preview.mainWindow, nullptr);
        EXPECT_EQ(preview.direct3D, nullptr);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Startup, PreviewWaitsThenRunsUntilItsWindowCloses) {
    // The handle 0x5e00001 is 98566145 in decimal, the number passed after /p. The window's 152 x
    // 112 client size becomes the render rectangle.
    platform::testing::CreateForeignWindow(0x5e00001, 152, 112);
    EXPECT_EQ(Start("oceliva.scr /p 98566145"), S_OK);
    EXPECT_EQ(host.mode, SaverMode::Preview);
    ASSERT_NE(host.mainWindow, nullptr);
    EXPECT_FALSE(host.previewWaiting);
    EXPECT_FALSE(host.errorMode);
    EXPECT_TRUE(SameRect(host.renderRect, RECT{0, 0, 152, 112}));

    // The log is cleared so the counts cover Run alone. Three frames then a close give one pass
    // through each device resource step and three renders.
    host.calls.clear();
    host.closeAfterFrames = 3;
    EXPECT_EQ(host.Run(), 0);
    EXPECT_EQ(host.Count("InitScene"), 1);
    EXPECT_EQ(host.Count("AdvanceScene"), 3);
    EXPECT_EQ(host.Count("RenderScene 0"), 3);
    EXPECT_EQ(host.Count("CreateDeviceResources 0"), 1);
    EXPECT_EQ(host.Count("RestoreDeviceResources 0"), 1);
    EXPECT_EQ(host.Count("OnDeviceLost 0"), 1);
    EXPECT_EQ(host.Count("DestroyDeviceResources 0"), 1);
    EXPECT_EQ(host.Count("ShutdownScene"), 1);
    EXPECT_TRUE(boxes.empty());
    platform::testing::DestroyForeignWindow(0x5e00001);
}

TEST_F(Startup, PreviewWhoseDeviceCannotBeResetShowsTheErrorBox) {
    // The handle 0x5e00002 is 98566146, the number after /p below.
    platform::testing::CreateForeignWindow(0x5e00002, 152, 112);
    ASSERT_EQ(Start("oceliva.scr /p 98566146"), S_OK);
    // The next cooperative-level check reports a device needing reset, and the reset is made to
    // fail. After the first frame the device is lost and its resources destroyed, so the loop
    // falls into error mode. There it paints the box, which closes the window. The box is as wide
    // as the 152-pixel preview.
    platform::testing::ScriptCooperativeLevel({D3DERR_DEVICENOTRESET});
    platform::testing::FailReset(true);
    host.calls.clear();
    EXPECT_EQ(host.Run(), 0);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"InitScene", "CreateDeviceResources 0", "RestoreDeviceResources 0",
                                        "AdvanceScene", "OnDeviceLost 0", "DestroyDeviceResources 0",
                                        "PaintErrorBox", "ShutdownScene"}));
    EXPECT_TRUE(host.errorMode);
    EXPECT_STREQ(host.errorText, "There was an unspecified problem with this screen saver.");
    EXPECT_FLOAT_EQ(host.monitors[0].boxWidth, 152.0f);
    platform::testing::DestroyForeignWindow(0x5e00002);
}

// Holds the single-instance event for the rest of the test.
TEST_F(Startup, SecondCopyEndsAtOnceExceptConfigureAndPreview) {
    // Creating the event first makes this process look like a running copy. Full-screen, test and
    // change-password starts then fail before any monitor is listed, while configure still starts.
    CreateEventA(nullptr, FALSE, FALSE, HostNames::kInstanceEvent);
    for (const char* commandLine : {"oceliva.scr /s", "oceliva.scr /t", "oceliva.scr /a"}) {
        RecordingHost second;
        platform::testing::SetCommandLineText(commandLine);
        EXPECT_EQ(second.Initialize(GetModuleHandleA(nullptr)), E_FAIL) << commandLine;
        EXPECT_EQ(second.monitorCount, 0u);
        EXPECT_EQ(second.mainWindow, nullptr);
    }
    EXPECT_EQ(Start("oceliva.scr /c"), S_OK);
    EXPECT_TRUE(boxes.empty());
}

// Two monitors whose second window cannot be made: the first window stays and shows the box for
// that failure, nothing of the second exists, and closing the first ends the run.
TEST_F(Startup, FullScreenWhoseSecondWindowCannotBeMadeShowsTheErrorBoxOnTheFirst) {
    // FailWindowCreation(2) makes the second window's creation fail. The error is the raw E_FAIL.
    platform::testing::SimulateDisplays({{.rect = {0, 0, 1024, 768}}, {.rect = {1024, 0, 2048, 768}}});
    platform::testing::FailWindowCreation(2);
    EXPECT_EQ(Start("oceliva.scr /s"), S_OK);
    EXPECT_TRUE(host.errorMode);
    EXPECT_EQ(host.errorCode, E_FAIL);
    ASSERT_EQ(host.monitorCount, 2u);
    EXPECT_NE(host.monitors[1].monitor, nullptr);
    EXPECT_EQ(host.monitors[1].window, nullptr);
    ASSERT_TRUE(IsWindow(host.mainWindow));
    EXPECT_EQ(host.monitors[0].window, host.mainWindow);
    // No top-level window is owned by the main window, so nothing from the failed second window
    // lingers.
    for (HWND w = GetWindow(host.mainWindow, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT))
        EXPECT_NE(GetWindow(w, GW_OWNER), host.mainWindow);
    EXPECT_EQ(host.Count("LoadSettings"), 1);

    // The loop's first idle pass places the box, on the first monitor only; a paint draws it.
    host.AnimateErrorBox();
    EXPECT_STREQ(host.errorText, "There was an unspecified problem with this screen saver.");
    // The corner (362, 309) is black frame. The scan below covers 298 x 148 pixels just inside it,
    // which matches a 300 x 150 box centred on 1024 x 768: (1024 - 300) / 2 = 362 and (768 - 150)
    // / 2 = 309.
    EXPECT_FLOAT_EQ(host.monitors[0].boxX, 362.0f);
    EXPECT_FLOAT_EQ(host.monitors[0].boxY, 309.0f);
    EXPECT_FLOAT_EQ(host.monitors[1].boxWidth, 0.0f);
    // Invalidating and then updating makes the paint happen now, so the pixels read next include
    // the box.
    InvalidateRect(host.mainWindow, nullptr, FALSE);
    UpdateWindow(host.mainWindow);
    WindowPixels pixels;
    ASSERT_TRUE(pixels.Read(host.mainWindow));
    ASSERT_EQ(pixels.width, 1024);
    auto at = [&](int x, int y) { return pixels.At(x, y); };
    // Outside the box the window stays black. The frame corner is black, and a point four pixels
    // inside has the window colour.
    EXPECT_EQ(at(10, 10), RGB(0, 0, 0));
    EXPECT_EQ(at(362, 309), RGB(0, 0, 0));       // the frame
    EXPECT_EQ(at(366, 313), GetSysColor(COLOR_WINDOW));
    int textPixels = 0;  // the text, inside the frame
    for (int y = 310; y < 458; ++y)
        for (int x = 363; x < 661; ++x) textPixels += at(x, y) != GetSysColor(COLOR_WINDOW);
    EXPECT_GT(textPixels, 100);

    // In error mode Run never starts the scene, yet it still shuts the scene down once. The close
    // posted after the single paint destroys the main window.
    EXPECT_EQ(host.Run(), 0);
    EXPECT_EQ(host.Count("PaintErrorBox"), 1);
    EXPECT_EQ(host.Count("InitScene"), 0);
    EXPECT_EQ(host.Count("ShutdownScene"), 1);
    EXPECT_FALSE(IsWindow(host.mainWindow));
    EXPECT_TRUE(boxes.empty());
}

// Without any window nothing could ever end the loop: a message box says why and the run ends.
TEST_F(Startup, FullScreenWithoutAnyWindowSaysWhyAndEnds) {
    // When the first window cannot be made, Initialize returns E_FAIL and releases Direct3D. It
    // shows the error at once as a message box, with the window title as caption.
    platform::testing::FailWindowCreation(1);
    EXPECT_EQ(Start("oceliva.scr /s"), E_FAIL);
    EXPECT_TRUE(host.errorMode);
    EXPECT_EQ(host.errorCode, E_FAIL);
    EXPECT_EQ(host.mainWindow, nullptr);
    EXPECT_EQ(host.monitors[0].window, nullptr);
    EXPECT_EQ(host.direct3D, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "There was an unspecified problem with this screen saver.");
    EXPECT_EQ(boxes[0].caption, "Oceliva Screensaver");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONERROR));
}

}  // namespace
