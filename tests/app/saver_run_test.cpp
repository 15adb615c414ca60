#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/saver_app.h"
#include "platform/backend/backend.h"
#include "tests/host/fake_direct3d.h"
#include "tests/host/host_test_support.h"
#include "platform/testing.h"
#include "scratch_folder.h"
#include "steering/flock.h"

namespace {

// The main window of the run under way, for the deadline to close.
HWND runWindow = nullptr;
constexpr UINT kRunDeadlineMs = 120000;

// One whole run of the program in this process, on simulated displays, ended by closing the main
// window once the wanted frame was presented. The frame is kept and written as a PNG beside the
// test's other files, for anyone checking the picture.
class SaverRun : public ::testing::Test {
protected:
    SaverRun() {
        // A copy of the saver run elsewhere, or by an earlier test, must not stop this one: each
        // run takes its single-instance lock in a directory of its own.
        const std::filesystem::path runtime = dir / "runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        platform::testing::SetRegistryDirectory((dir / "registry").string());
    }
    ~SaverRun() override {
        platform::testing::CaptureFrame(0, nullptr);
        platform::testing::SimulateDisplays({});
        platform::testing::SetCommandLineText(nullptr);
    }

    // Runs `commandLine` until frame `frame`; `commands` are sent to the main window first.
    int Run(const char* commandLine, const std::vector<RECT>& displays, int frame, std::vector<WORD> commands = {}) {
        std::vector<platform::testing::SimulatedDisplay> simulated;
        for (const RECT& r : displays) simulated.push_back({.rect = r});
        platform::testing::SimulateDisplays(simulated);
        platform::testing::SetCommandLineText(commandLine);
        SaverApp app;
        if (FAILED(app.Initialize(GetModuleHandleA(nullptr)))) return -1;
        // The saver runs at idle priority; the test should not wait for the whole machine.
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
        for (WORD command : commands) PostMessageA(app.mainWindow, WM_COMMAND, command, 0);
        platform::testing::CaptureFrame(frame, [&](int w, int h, const std::vector<unsigned char>& rgba) {
            width = w;
            height = h;
            pixels = rgba;
            errorMode = app.errorMode;
            jellyfish = app.jellyfish.size();
            PostMessageA(app.mainWindow, WM_CLOSE, 0, 0);
        });
        // A frame that never comes ends the run all the same: the test fails instead of hanging.
        runWindow = app.mainWindow;
        const UINT_PTR deadline = SetTimer(nullptr, 0, kRunDeadlineMs, [](HWND, UINT, UINT_PTR, DWORD) {
            ADD_FAILURE() << "the run did not end within " << kRunDeadlineMs << " ms";
            PostMessageA(runWindow, WM_CLOSE, 0, 0);
        });
        const int result = app.Run();
        KillTimer(nullptr, deadline);
        Close(app);
        if (!pixels.empty())
            platform::backend::WritePng((dir / "frame.png").string(), width, height, pixels);
        return result;
    }

    // The program started in the test window with its device and scene, its loop not running.
    static void Start(SaverApp& app, uint32_t jellyfish) {
        platform::testing::SimulateDisplays({{.rect = {0, 0, 1024, 768}}});
        platform::testing::SetCommandLineText("oceliva /t");
        ASSERT_EQ(app.Initialize(GetModuleHandleA(nullptr)), S_OK);
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
        app.settings.jellyfishCount = jellyfish;
        app.InitScene();
        app.CreateOutputUnits();
        ASSERT_FALSE(app.errorMode);
    }
    static void Stop(SaverApp& app) {
        app.ReleaseAllDevices();
        Close(app);
    }
    // What the process's exit would take away: the windows a run left (one that ended early leaves
    // them open) and the quit their closing posted, which would end the next run's loop at once.
    static void Close(SaverApp& app) {
        for (UINT i = 0; i < app.monitorCount; ++i)
            if (IsWindow(app.monitors[i].window)) DestroyWindow(app.monitors[i].window);
        DrainQueue();
    }

    // Pixels of the frame inside `area` that `test` accepts.
    template <typename Test>
    int Count(const RECT& area, Test test) const {
        int n = 0;
        for (int y = area.top; y < area.bottom && y < height; ++y)
            for (int x = area.left; x < area.right && x < width; ++x) {
                const unsigned char* p = &pixels[(size_t(y) * width + x) * 4];
                if (test(p[0], p[1], p[2])) ++n;
            }
        return n;
    }

    ScratchFolder scratch{"saver-run"};
    const std::filesystem::path dir = scratch.path();
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    BOOL errorMode = TRUE;
    size_t jellyfish = 0;
};

bool Bluish(int r, int, int b) { return b > 60 && b > r + 30; }

TEST_F(SaverRun, TestWindowShowsTheScene) {
    ASSERT_EQ(Run("oceliva /t", {{0, 0, 1024, 768}}, 30), 0);
    ASSERT_FALSE(pixels.empty());
    EXPECT_FALSE(errorMode);
    EXPECT_EQ(jellyfish, 1u);
    // The jellyfish's blue strands and bell, over black with grey particles.
    EXPECT_GT(Count({0, 0, width, height}, Bluish), 20);
    EXPECT_GT(Count({0, 0, width, height}, [](int r, int g, int b) { return r + g + b < 30; }), width * height / 2);
}

TEST_F(SaverRun, FullScreenWithFrameRateAndHelpLines) {
    ASSERT_EQ(Run("oceliva /s", {{0, 0, 1920, 1080}}, 20, {40005, 40018}), 0);
    ASSERT_EQ(width, 1920);
    EXPECT_FALSE(errorMode);
    // The overlay's opaque grey text stands in the top-left corner, its rows down to y 160.
    auto text = [](int r, int g, int b) { return r > 150 && r == g && g == b; };
    EXPECT_GT(Count({0, 0, 400, 20}, text), 20) << "frame-rate line";
    EXPECT_GT(Count({0, 60, 400, 160}, text), 100) << "help lines";
    EXPECT_EQ(Count({0, 40, 400, 58}, text), 0) << "the empty row";
    EXPECT_GT(Count({0, 0, width, height}, Bluish), 50);
}

// Too low shader versions: one box for each missing version, the vertex shader's first, then
// the saver closes by itself.
TEST_F(SaverRun, MissingShaderSupportIsShownAndEndsTheRun) {
    struct Case {
        DWORD vertex, pixel;
        std::vector<std::string> boxes;
    };
    const std::string vs = "Your display card doesnot support VS1.1\nThis program will exit!";
    const std::string ps = "Your display card doesnot support PS1.4\nThis program will exit!";
    const Case cases[] = {{D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 3), {ps}},
                          {D3DVS_VERSION(1, 0), D3DPS_VERSION(1, 0), {vs, ps}}};
    for (const Case& c : cases) {
        std::vector<std::string> boxes;
        platform::testing::SetShaderVersions(c.vertex, c.pixel);
        platform::testing::AnswerMessageBoxes([&](const std::string& text, const std::string& caption, UINT) {
            boxes.push_back(text);
            EXPECT_EQ(caption, "Error");
            return IDOK;
        });
        const std::filesystem::path runtime = dir / "runtime" / std::to_string(boxes.size() + c.vertex);
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        EXPECT_EQ(Run("oceliva /t", {{0, 0, 1024, 768}}, 100000), 0);
        EXPECT_EQ(boxes, c.boxes);
    }
    platform::testing::AnswerMessageBoxes(nullptr);
    platform::testing::ResetD3D9Faults();
}

// The device resources on a real device: every body wired alike, and made again after they were
// destroyed, while the flock keeps its movers.
TEST_F(SaverRun, DeviceResourcesWireEveryBodyAndComeBackAfterDestruction) {
    SaverApp app;
    ASSERT_NO_FATAL_FAILURE(Start(app, 3));
    auto checkWiring = [&] {
        ASSERT_EQ(app.jellyfish.size(), 3u);
        for (const auto& animal : app.jellyfish) {
            const JellyBody& body = *animal->body;
            const KeyframeMeshSet* sets[7] = {app.bellMeshes.get(), app.innerBellMeshes.get(), app.rimMeshes.get(),
                                              app.stripMeshes[0].get(), app.stripMeshes[1].get(),
                                              app.stripMeshes[2].get(), app.stripMeshes[3].get()};
            IDirect3DTexture9* textures[7] = {app.bellTexture, app.bellTexture, app.rimTexture, app.stripTexture,
                                              app.stripTexture, app.stripTexture, app.stripTexture};
            ASSERT_EQ(body.meshSets.size(), 7u);
            for (int j = 0; j < 7; ++j) {
                EXPECT_EQ(body.meshSets[j], sets[j]);
                EXPECT_EQ(body.glowFlags[j], j < 2 ? 0 : 1);
                EXPECT_EQ(body.textures[j], textures[j]);
                EXPECT_EQ(sets[j]->meshesLoaded, 10u);
            }
            EXPECT_NE(animal->thinTentacles[0]->VertexBuffer(), nullptr);
            EXPECT_EQ(body.bodyEffect, app.bodyEffect);
        }
        EXPECT_EQ(app.bellMeshes->jointsLoaded, 10u);
        for (ForceField* field : app.forceFields) EXPECT_NE(field, nullptr);
        EXPECT_NE(app.particles->spriteTexture, nullptr);
    };
    checkWiring();
    const JellyBoid* mover = globalFlock.boids[0];

    app.OnDeviceLost();
    app.DestroyDeviceResources();
    EXPECT_TRUE(app.jellyfish.empty());
    EXPECT_EQ(app.CreateDeviceResources(), S_OK);
    checkWiring();
    EXPECT_EQ(globalFlock.boids[0], mover);
    Stop(app);
}

// Bodies and particles made again with the device resources stand on one point until their first
// step: a paint before it presents nothing.
TEST_F(SaverRun, APaintAfterTheObjectsAreMadeAgainWaitsForTheirFirstStep) {
    SaverApp app;
    ASSERT_NO_FATAL_FAILURE(Start(app, 2));
    auto presents = [&] {
        bool presented = false;
        platform::testing::CaptureFrame(1, [&](int, int, const std::vector<unsigned char>&) { presented = true; });
        app.HandleMessage(app.mainWindow, WM_PAINT, 0, 0);
        return presented;
    };
    app.active = 1;
    app.AdvanceScene();
    EXPECT_TRUE(presents());

    app.OnDeviceLost();
    app.DestroyDeviceResources();
    ASSERT_EQ(app.CreateDeviceResources(), S_OK);
    ASSERT_EQ(app.RestoreDeviceResources(), S_OK);
    EXPECT_FALSE(presents());
    app.AdvanceScene();
    EXPECT_TRUE(presents());
    Stop(app);
}

// A creation that misses an object releases everything it made and fails, so the host shows its
// error box; the next creation makes the scene's objects again from the start.
TEST_F(SaverRun, AFailedCreationLeavesNothingBehindAndTheNextOneStartsAfresh) {
    SaverApp app;
    ASSERT_NO_FATAL_FAILURE(Start(app, 2));
    // The scene objects made beforehand, with one set waiting for more keyframes than the pack
    // holds: the creation makes everything else, then finds the set cannot be built.
    app.OnDeviceLost();
    app.DestroyDeviceResources();
    app.ShutdownScene();
    app.InitScene();
    app.rimMeshes = std::make_unique<KeyframeMeshSet>(11, 0, 0);
    EXPECT_EQ(app.CreateDeviceResources(), E_FAIL);
    EXPECT_EQ(app.particles, nullptr);
    EXPECT_TRUE(app.jellyfish.empty());
    EXPECT_EQ(app.rimMeshes, nullptr);
    EXPECT_EQ(app.bellMeshes, nullptr);
    EXPECT_EQ(app.overlayFont, nullptr);
    for (const void* made : {static_cast<const void*>(app.bodyEffect), static_cast<const void*>(app.tentacleEffect),
                             static_cast<const void*>(app.particleEffect),
                             static_cast<const void*>(app.bellDeclaration),
                             static_cast<const void*>(app.tentacleDeclaration), static_cast<const void*>(app.bellTexture)})
        EXPECT_EQ(made, nullptr);

    EXPECT_EQ(app.CreateDeviceResources(), S_OK);
    EXPECT_EQ(app.jellyfish.size(), 2u);
    ASSERT_NE(app.rimMeshes, nullptr);
    EXPECT_EQ(app.rimMeshes->keyframeCount, 10u);
    EXPECT_NE(app.particles, nullptr);
    Stop(app);
}

// Made again without being destroyed in between, the font, the effects and the declarations of
// the first creation are released, not left behind.
TEST_F(SaverRun, ObjectsMadeAgainReleaseTheirPredecessors) {
    SaverApp app;
    ASSERT_NO_FATAL_FAILURE(Start(app, 1));
    IUnknown* const first[] = {app.overlayFont, app.bodyEffect, app.tentacleEffect, app.particleEffect,
                               app.bellDeclaration, app.tentacleDeclaration};
    for (IUnknown* object : first) object->AddRef();
    app.CreateDeviceResources();
    for (IUnknown* object : first) EXPECT_EQ(object->Release(), 0u) << "the application's reference is gone";
    Stop(app);
}

// Caps that cannot be read count as no shader support at all, whatever the failed read left.
TEST_F(SaverRun, UnreadableCapsShowBothShaderBoxes) {
    SaverApp app;
    ASSERT_NO_FATAL_FAILURE(Start(app, 1));
    app.OnDeviceLost();
    app.DestroyDeviceResources();
    IDirect3D9* const direct3D = app.direct3D;
    FakeDirect3D unreadable;
    unreadable.capsUnreadable = true;
    app.direct3D = &unreadable;
    std::vector<std::string> boxes;
    platform::testing::AnswerMessageBoxes([&](const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    app.CreateDeviceResources();
    platform::testing::AnswerMessageBoxes(nullptr);
    app.direct3D = direct3D;
    EXPECT_EQ(boxes, (std::vector<std::string>{"Your display card doesnot support VS1.1\nThis program will exit!",
                                               "Your display card doesnot support PS1.4\nThis program will exit!"}));
    // The closing the check asked for is not wanted here.
    MSG message;
    while (PeekMessageA(&message, app.mainWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {
    }
    Stop(app);
}

}  // namespace
