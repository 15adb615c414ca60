/*
 * Tests the scene half of SaverApp without a real device. The fixture points the app at a
 * recording device, effects and font that share one log. Each test then checks either the log's
 * order of states, scenes, draws and text, or the state of the scene objects after a step. Build
 * must run first in every test, and the destructor undoes the wiring, the global flock and the
 * clock so that no test sees another's state. Time is driven by setting appTime, elapsedTime and
 * active on the app and then calling AdvanceScene directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/saver_app.h"
#include "platform/testing.h"
#include "scene/radial_force.h"
#include "scene/uniform_force.h"
#include "scene/vortex_force.h"
#include "steering/flock.h"
#include "steering/random.h"
#include "tests/app/recording_device.h"

namespace {

// Builds the entry that RecordingDevice writes for SetRenderState, so an expected log can name
// states by their enum.
std::string State(D3DRENDERSTATETYPE state, DWORD value) {
    return "State " + std::to_string(state) + " " + std::to_string(value);
}

// A scene of `count` jellyfish on a recording device, wired as the device resources would wire
// them, with recording effects and font.
class Scene : public ::testing::Test {
protected:
    // Order matters here. The device and effects are set before SetJellyfishCount, which builds no
    // animals without a device. The back buffer size is set before RestoreDeviceResources, which
    // derives the camera and scale from it: 1024x768 gives the 0.64 checked below, and 800x600
    // gives 0.5. Clearing the log last leaves each test only its own calls.
    void Build(uint32_t count, uint32_t particleCount = 8000) {
        platform::testing::UseManualClock(int64_t{7} * 1000000000);
        app.settings.jellyfishCount = count;
        app.settings.particleCount = particleCount;
        app.InitScene();
        app.device = &device;
        app.bodyEffect = &bodyEffect;
        app.tentacleEffect = &tentacleEffect;
        app.particleEffect = &particleEffect;
        app.overlayFont = &font;
        // Only handed on to the recording device, never read.
        app.bellDeclaration = reinterpret_cast<IDirect3DVertexDeclaration9*>(this);
        app.backBufferDesc.Width = 1024;
        app.backBufferDesc.Height = 768;
        // Starts from no animals, so SetJellyfishCount(0, count) builds every one of them wired to
        // the recording objects.
        app.jellyfish.clear();
        app.SetJellyfishCount(0, static_cast<int32_t>(count));
        app.RestoreDeviceResources();
        log.clear();
    }
    // The global flock and the clock outlive the fixture, so they are reset here for the next
    // test.
    ~Scene() override {
        // The recording objects are the test's own, not released by the app.
        app.bodyEffect = app.tentacleEffect = app.particleEffect = nullptr;
        app.overlayFont = nullptr;
        app.bellDeclaration = nullptr;
        app.device = nullptr;
        globalFlock.Clear();
        platform::testing::UseRealClock();
    }

    // Declared first, so it is built before, and destroyed after, the recording objects that hold
    // a reference to it.
    CallLog log;
    RecordingDevice device{log};
    RecordingEffect bodyEffect{log, "body"};
    RecordingEffect tentacleEffect{log, "strands"};
    RecordingEffect particleEffect{log, "particles"};
    RecordingFont font{log};
    // Declared last, so it is destroyed first, while the objects it was pointed at still exist.
    SaverApp app;
};

TEST_F(Scene, ForceFieldsRunFromTheRadialFieldAndStartOnTheirPaths) {
    Build(1);
    // The force list runs from forceFields[5] down to forceFields[0] and then ends, so all six
    // fields hang in reverse index order.
    ForceField* head = app.particles->Forces().Head();
    for (int entry = 5; entry >= 0; --entry) {
        ASSERT_EQ(head, app.forceFields[entry]) << entry;
        head = head->Next();
    }
    EXPECT_EQ(head, nullptr);
    EXPECT_NE(dynamic_cast<RadialForce*>(app.forceFields[5]), nullptr);
    EXPECT_NE(dynamic_cast<UniformForce*>(app.forceFields[2]), nullptr);

    // At t = 0 each vortex sits where its path starts: probe the swirl 10 units beside the axis.
    app.active = 1;
    app.appTime = 0.0f;
    app.elapsedTime = 0.0f;
    app.AdvanceScene();
    // Slot 2 is the uniform field, which is not probed, so its entry stays zero and exists only to
    // keep the other slots in line with forceFields by index.
    const D3DXVECTOR3 axes[] = {{-20, -30, 0}, {-20, -85, 0}, {}, {0, -95, 0}, {0, -10, 0}};
    for (int entry : {0, 1, 3, 4}) {
        SCOPED_TRACE(entry);
        const D3DXVECTOR3 onAxis = app.forceFields[entry]->ForceAt(axes[entry]);
        EXPECT_NEAR(onAxis.x, 0.0f, 1e-4f);
        EXPECT_NEAR(onAxis.y, 0.0f, 1e-4f);
    }
    // The radial field gives no force at its own centre; the squared length is what gets checked
    // against zero.
    const D3DXVECTOR3 atCentre = app.forceFields[5]->ForceAt(D3DXVECTOR3(0, 15, -25));
    EXPECT_NEAR(atCentre.x * atCentre.x + atCentre.y * atCentre.y + atCentre.z * atCentre.z, 0.0f, 1e-8f);
}

TEST_F(Scene, SetJellyfishCountKeepsTheOldAnimalsAndRebuildsTheFlock) {
    Build(3);
    const Jellyfish* first[3] = {app.jellyfish[0].get(), app.jellyfish[1].get(), app.jellyfish[2].get()};
    // Growing from 3 to 5 keeps the first three objects and adds two, and the flock follows with
    // five boids.
    app.SetJellyfishCount(3, 5);
    ASSERT_EQ(app.jellyfish.size(), 5u);
    EXPECT_EQ(globalFlock.boids.size(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(app.jellyfish[i].get(), first[i]);
    // The new ones draw in the next frame with the same camera, effects and textures.
    const JellyBody& added = *app.jellyfish[4]->body;
    EXPECT_TRUE(added.IsWired());
    EXPECT_EQ(added.bodyEffect, &bodyEffect);
    EXPECT_EQ(added.viewProj, app.jellyfish[0]->body->viewProj);
    EXPECT_EQ(added.scale, 0.64f);
    EXPECT_EQ(added.eye, D3DXVECTOR4(0, 0, -300, 1));

    // Shrinking drops animals from the end, so index 1 still holds the second original animal.
    app.SetJellyfishCount(5, 2);
    EXPECT_EQ(app.jellyfish.size(), 2u);
    EXPECT_EQ(globalFlock.boids.size(), 2u);
    EXPECT_EQ(app.jellyfish[1].get(), first[1]);

    const Jellyfish* kept = app.jellyfish[0].get();
    // An equal count replaces nothing, not even the first animal, and the flock's population stays
    // at 2.
    app.SetJellyfishCount(2, 2);
    EXPECT_EQ(app.jellyfish.size(), 2u);
    EXPECT_EQ(app.jellyfish[0].get(), kept);
    EXPECT_EQ(globalFlock.population, 2);

    // Without the device resources nothing changes.
    app.device = nullptr;
    app.SetJellyfishCount(2, 6);
    EXPECT_EQ(app.jellyfish.size(), 2u);
}

TEST_F(Scene, AStallStepsTheFlockByOneSecondAndEverythingElseByTheStall) {
    // No particles: their respawns would draw from the generator the flock draws from.
    Build(1, 0);
    // The same flock stepped by 1 second, for comparison.
    steering::srand(99);
    globalFlock.SetPopulation(1);
    globalFlock.Update(5.0f, 1.0f);
    const Vec3 expected = globalFlock.boids[0]->GetPosition();
    // Reseeding and repopulating put the generator and the flock back where the reference step
    // began, so the positions below can be compared exactly.
    steering::srand(99);
    globalFlock.SetPopulation(1);

    app.active = 1;
    app.appTime = 5.0f;
    // elapsedTime 3 is the stall. The flock should move exactly as in the reference step, while
    // the pulse advances by pulseSpeed * 3.
    app.elapsedTime = 3.0f;
    const double pulseBefore = app.jellyfish[0]->body->pulseTime;
    app.AdvanceScene();
    const Vec3 moved = globalFlock.boids[0]->GetPosition();
    EXPECT_EQ(moved.x, expected.x);
    EXPECT_EQ(moved.y, expected.y);
    EXPECT_EQ(moved.z, expected.z);
    EXPECT_FLOAT_EQ(static_cast<float>(app.jellyfish[0]->body->pulseTime - pulseBefore),
                    app.jellyfish[0]->pulseSpeed * 3.0f);
}

TEST_F(Scene, TheBellPointsAlongTheDirectionOfTravel) {
    Build(1);
    JellyBoid& mover = *globalFlock.boids[0];
    // Forward +x, up +y and side -z give a frame that travels along +x.
    mover.SetForwardOnly(Vec3{1, 0, 0});
    mover.SetUp(Vec3{0, 1, 0});
    mover.SetSide(Vec3{0, 0, -1});
    app.active = 1;
    app.appTime = 1.0f;
    // A near-zero step, so the frame set above barely moves before the world matrix is built from
    // it.
    app.elapsedTime = 1e-6f;
    app.AdvanceScene();
    const D3DXMATRIX& world = app.jellyfish[0]->body->world;
    // Row 1 is where the bell's own +y axis goes, scaled by 0.85.
    EXPECT_NEAR(world._21 / 0.85f, 1.0f, 1e-3f);
    EXPECT_NEAR(world._22 / 0.85f, 0.0f, 1e-3f);
    EXPECT_NEAR(world._23 / 0.85f, 0.0f, 1e-3f);
}

TEST_F(Scene, NothingMovesWhilePausedOrAfterTheResourcesAreGone) {
    Build(1, 0);
    const D3DXVECTOR3 probe(0, 0, 0);
    const D3DXVECTOR3 swirlBefore = app.forceFields[0]->ForceAt(probe);
    app.appTime = 3.0f;
    app.elapsedTime = 0.5f;
    // While paused, AdvanceScene leaves both the pulse and the field's swirl untouched.
    app.active = 0;
    app.AdvanceScene();
    EXPECT_EQ(app.jellyfish[0]->body->pulseTime, 0.0);
    EXPECT_EQ(app.forceFields[0]->ForceAt(probe), swirlBefore);
    // Without particles the fields still move and the pulse goes on.
    app.active = 1;
    app.AdvanceScene();
    EXPECT_GT(app.jellyfish[0]->body->pulseTime, 0.0);
    EXPECT_FALSE(app.forceFields[0]->ForceAt(probe) == swirlBefore);

    // As in the destructor, the test's own objects are unhooked before the app tears down the
    // device resources.
    app.bodyEffect = app.tentacleEffect = app.particleEffect = nullptr;
    app.overlayFont = nullptr;
    app.bellDeclaration = nullptr;
    app.DestroyDeviceResources();
    for (ForceField* field : app.forceFields) EXPECT_EQ(field, nullptr);
    log.clear();
    app.AdvanceScene();
    app.RenderScene();
    // With every force field gone, a step and a render still run, and the render opens the same
    // five scenes as the pass-order test.
    EXPECT_EQ(std::count(log.begin(), log.end(), "BeginScene"), 5);
}

TEST_F(Scene, PassesDrawInOrderEachInItsOwnScene) {
    Build(1);
    app.settings.glow = 1;
    device.failBeginScene = 2;  // the bells' scene
    app.RenderScene();
    // Drops the effects' float settings, leaving states, clears, scenes and draws in their order.
    CallLog drawn;
    for (const std::string& entry : log)
        if (entry.find(" Float ") == std::string::npos) drawn.push_back(entry);
    const std::string parts = "DrawIndexed 0";
    // With failBeginScene at 2, the first BeginScene succeeds and the second fails. No EndScene or
    // draw follows the failure, and the log goes on with the next BeginScene, where the bells draw
    // five indexed parts with technique T1.
    const CallLog expected = {
        State(D3DRS_ZENABLE, FALSE), State(D3DRS_SRCBLEND, D3DBLEND_ONE), State(D3DRS_DESTBLEND, D3DBLEND_ONE),
        "Clear 3 0 1.000000 0", "BeginScene", "EndScene",
        State(D3DRS_CULLMODE, D3DCULL_NONE), State(D3DRS_ZENABLE, FALSE), State(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR),
        State(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR), "BeginScene failed",
        "BeginScene", "body Begin T1", parts, parts, parts, parts, parts, "body End", "EndScene",
        State(D3DRS_ZENABLE, FALSE), State(D3DRS_SRCBLEND, D3DBLEND_ONE), State(D3DRS_DESTBLEND, D3DBLEND_ONE),
        "BeginScene", "EndScene",
        "BeginScene", "EndScene"};
    EXPECT_EQ(drawn, expected);
}

TEST_F(Scene, OverlayLinesStandInTwentyPixelRows) {
    Build(1);
    // Fixed texts stand in for the measured frame rate and the device description, so the lines
    // can be compared exactly.
    std::strcpy(app.frameText, "60.00 fps (1024x768x32)");
    std::strcpy(app.deviceText, "HAL (hw vp): GL");
    auto lines = [&] {
        log.clear();
        app.DrawOverlayText();
        return log;
    };
    // Each rectangle runs from x 0 to 1004 and is 20 rows tall; count -1, format 256 and the
    // colour appear as the recording font writes them.
    const std::string tail = " 1004 ";
    auto line = [&](int y, const char* text) {
        return "Text 0 " + std::to_string(y) + tail + std::to_string(y + 20) + " -1 256 4291348680 [" + text + "]";
    };
    // With neither help nor frame rate on, nothing is drawn.
    EXPECT_TRUE(lines().empty());
    app.showHelp = 1;
    EXPECT_EQ(lines(), (CallLog{line(0, "F1        show help"), line(20, "ESC      exit"),
                                line(40, "A         show setting window"), line(60, "S         show frame rate"),
                                line(80, "F         full/windowd mode")}));
    // With both on, the frame-rate and device lines take rows 0 and 20 and row 40 stays empty. The
    // five help lines then move down to rows 60 through 140, seven lines in all.
    app.showFrameRate = 1;
    const CallLog both = lines();
    ASSERT_EQ(both.size(), 7u);
    EXPECT_EQ(both[0], line(0, "60.00 fps (1024x768x32)"));
    EXPECT_EQ(both[1], line(20, "HAL (hw vp): GL"));
    EXPECT_EQ(both[2], line(60, "F1        show help"));
    EXPECT_EQ(both[6], line(140, "F         full/windowd mode"));
}

TEST_F(Scene, RestoreSetsTheStatesCameraAndScaleForEveryone) {
    Build(2);
    app.backBufferDesc.Width = 800;
    app.backBufferDesc.Height = 600;
    // Lost twice before one restore: each OnDeviceLost notifies the font and all three effects
    // again. The restore resets each of them once and then sets four render states.
    app.OnDeviceLost();
    app.OnDeviceLost();
    app.RestoreDeviceResources();
    const CallLog expected = {"font Lost", "particles Lost", "body Lost", "strands Lost",
                              "font Lost", "particles Lost", "body Lost", "strands Lost",
                              "font Reset", "particles Reset", "body Reset", "strands Reset",
                              State(D3DRS_ALPHABLENDENABLE, TRUE), State(D3DRS_POINTSPRITEENABLE, TRUE),
                              State(D3DRS_POINTSCALEENABLE, TRUE), State(D3DRS_DITHERENABLE, TRUE)};
    EXPECT_EQ(log, expected);
    // The 800x600 buffer gives a scale of 0.5, shared by the sprites, the particles and every
    // body, and the particles use the bodies' view-projection.
    EXPECT_EQ(app.spriteScale, 0.5f);
    EXPECT_EQ(app.particles->scale, 0.5f);
    EXPECT_EQ(app.particles->viewProj, app.jellyfish[1]->body->viewProj);
    EXPECT_EQ(app.jellyfish[0]->body->scale, 0.5f);
    // The projection's x scale is the y scale over the aspect 4/3.
    EXPECT_NEAR(app.sceneProjection._22 / app.sceneProjection._11, 1.3333334f, 1e-6f);

    // A zero-height back buffer gives a finite camera.
    app.backBufferDesc.Height = 0;
    app.RestoreDeviceResources();
    EXPECT_TRUE(std::isfinite(app.sceneProjection._11));
}

}  // namespace
