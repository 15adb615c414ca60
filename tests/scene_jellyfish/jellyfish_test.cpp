#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/testing.h"
#include "scene/force_list.h"
#include "scene/jellyfish.h"
#include "scene/keyframe_mesh_set.h"
#include "scene/uniform_force.h"
#include "tests/app/recording_device.h"

namespace {

constexpr float kTolerance = 1e-5f;

void ExpectVector(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The seven sets of a body with joints that tell the keyframes and joints apart: in keyframe k,
// joint j of set A lies at (j, 2, k) (its inner ring is lower), joint j of set B at (j, -1, 1).
// Set j draws j + 1 triangles, so the log tells which set drew.
struct BodyParts {
    BodyParts() {
        sets[0] = std::make_unique<KeyframeMeshSet>(10, 64, 32);
        sets[1] = std::make_unique<KeyframeMeshSet>(10, 12, 12);
        for (int i = 2; i < 7; ++i) sets[i] = std::make_unique<KeyframeMeshSet>(10, 0, 0);
        for (UINT k = 0; k < 10; ++k) {
            for (UINT j = 0; j < 64; ++j)
                sets[0]->keyframeJoints[k * 64 + j] = D3DXVECTOR3(float(j % 32), j < 32 ? 2.0f : 1.0f, float(k));
            for (UINT j = 0; j < 12; ++j) sets[1]->keyframeJoints[k * 12 + j] = D3DXVECTOR3(float(j), -1.0f, 1.0f);
        }
        for (int i = 0; i < 7; ++i) sets[i]->faceCount = i + 1;
    }
    void Wire(JellyBody& body) {
        const int glow[7] = {0, 0, 1, 1, 1, 1, 1};
        for (int i = 0; i < 7; ++i) body.AddMeshSet(sets[i].get(), glow[i]);
        for (int i = 0; i < 7; ++i) body.AddTexture(nullptr);
    }
    std::unique_ptr<KeyframeMeshSet> sets[7];
};

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

TEST(KeyframeWeights, FollowTheQuadraticChainOfTenKeyframes) {
    struct Case {
        double t;
        float w0, w1, w2;
        uint32_t k0, k1, k2;
    };
    const Case cases[] = {
        {3.0, 1.0f, 0.0f, 0.0f, 6, 7, 8},
        {3.5, 0.25f, 0.5f, 0.25f, 6, 7, 8},
        {4.75, 0.0625f, 0.375f, 0.5625f, 8, 9, 0},
        {2.2, 0.64f, 0.32f, 0.04f, 4, 5, 6},
        {7.2, 0.64f, 0.32f, 0.04f, 4, 5, 6},
        // Past the range of a 32-bit index and below zero the chain goes on.
        {4294967296.0 * 5 + 1.5, 0.25f, 0.5f, 0.25f, 2, 3, 4},
        {-0.5, 0.25f, 0.5f, 0.25f, 8, 9, 0},
    };
    JellyBody body(7, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        body.ComputeKeyframeWeights(c.t);
        EXPECT_NEAR(body.keyframeWeights[0], c.w0, kTolerance);
        EXPECT_NEAR(body.keyframeWeights[1], c.w1, kTolerance);
        EXPECT_NEAR(body.keyframeWeights[2], c.w2, kTolerance);
        EXPECT_EQ(body.keyframeIndices[0], c.k0);
        EXPECT_EQ(body.keyframeIndices[1], c.k1);
        EXPECT_EQ(body.keyframeIndices[2], c.k2);
        EXPECT_EQ(body.keyframeT, c.t);
    }
}

TEST(BodyPose, BobsWithThePulseAndScalesTheBell) {
    JellyBody body(7, 10);
    const D3DXVECTOR3 origin(0, 0, 0);
    body.UpdateWorldMatrix(0.0, 0.0f, origin, Identity());
    const float bobAtZero = body.Bob();
    EXPECT_NEAR(bobAtZero, 0.5f * std::sin(-1.2f), kTolerance);
    EXPECT_NEAR(bobAtZero, -0.466f, 1e-3f);
    // Identity orientation at the origin: a uniform 0.85 scaling, then the bob along y.
    D3DXMATRIX expected;
    D3DXMatrixScaling(&expected, 0.85f, 0.85f, 0.85f);
    expected._42 = bobAtZero;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(body.world(r, c), expected(r, c), kTolerance);

    body.UpdateWorldMatrix(2.0, 0.2020f, origin, Identity());
    EXPECT_NEAR(body.Bob(), 0.5f, 1e-5f);
    // The phase counts as much as the time, and 7.2 lies a whole bob period after 2.2.
    body.UpdateWorldMatrix(7.0, 0.2f, origin, Identity());
    const float late = body.Bob();
    body.UpdateWorldMatrix(2.2, 0.0f, origin, Identity());
    EXPECT_NEAR(late, body.Bob(), 1e-5f);
}

TEST(BodyPose, KeepsPulsingAfterDaysOfRunning) {
    JellyBody body(7, 10);
    body.pulseTime = 4.0 * 1024 * 1024;  // about 12 days at 4 keyframe units a second
    const double before = body.pulseTime;
    body.Animate(0.02f, 32767.0f, D3DXVECTOR3(0, 0, 0), Identity());
    EXPECT_NEAR(body.keyframeT - (before + 32767.0), 0.02, 1e-6);
}

TEST(BodyAnimation, HangsThinStrandsFromTheRimAndOralArmsFromTheInnerBell) {
    platform::testing::UseManualClock(1000000000);
    Jellyfish animal;
    BodyParts parts;
    parts.Wire(*animal.body);
    D3DXMatrixIdentity(&animal.body->view);
    D3DXMatrixIdentity(&animal.body->projection);
    const D3DXVECTOR3 place(10, 20, 30);
    // Phase 3 makes keyframe 6 the whole pose; the bob at parameter 3 is 0.5 sin(1.2 pi - 1.2).
    animal.body->Animate(0.0f, 3.0f, place, Identity());
    const float bob = 0.5f * std::sin(0.4f * 3.14159265f * 3.0f - 1.2f);
    auto toWorld = [&](const D3DXVECTOR3& p) { return D3DXVECTOR3(p * 0.85f) + D3DXVECTOR3(0, bob, 0) + place; };

    const auto& strands = animal.body->tentacles;
    ASSERT_EQ(strands.size(), 44u);
    ExpectVector(strands[0]->Joints()[0], toWorld(D3DXVECTOR3(0, 2, 6)));
    ExpectVector(strands[31]->Joints()[0], toWorld(D3DXVECTOR3(31, 2, 6)));
    // Strand 32 is the first oral arm: joint 0 of set B, not joint 32 of set A.
    ExpectVector(strands[32]->Joints()[0], toWorld(D3DXVECTOR3(0, -1, 1)));
    ExpectVector(strands[43]->Joints()[0], toWorld(D3DXVECTOR3(11, -1, 1)));
    // The rim direction runs from rim joint i to inner joint 32 + i.
    ExpectVector(parts.sets[0]->directions[5], D3DXVECTOR3(0, -0.85f, 0));
}

TEST(BodyAnimation, TheForceFieldsSetTheOffsetsFromTheLastJoints) {
    platform::testing::UseManualClock(1000000000);
    Jellyfish animal;
    BodyParts parts;
    parts.Wire(*animal.body);
    ForceList forces;
    // An empty list clears whatever offsets were there.
    for (Tentacle* strand : animal.body->tentacles)
        for (D3DXVECTOR3& offset : strand->Offsets()) offset = D3DXVECTOR3(1, 1, 1);
    animal.body->ApplyForcesToTentacles(forces, 0.5f);
    for (Tentacle* strand : animal.body->tentacles)
        for (const D3DXVECTOR3& offset : strand->Offsets()) ExpectVector(offset, D3DXVECTOR3(0, 0, 0));

    auto up = std::make_unique<UniformForce>();
    up->SetDirection(D3DXVECTOR3(0, 1, 0));
    forces.PushFront(std::move(up));
    animal.body->ApplyForcesToTentacles(forces, 0.5f);
    // Strength 2, dt 0.5: 0.2 for the thin strands, 0.5 for the oral arms; set, not added.
    animal.body->ApplyForcesToTentacles(forces, 0.5f);
    ExpectVector(animal.body->tentacles[0]->Offsets()[3], D3DXVECTOR3(0, 0.2f, 0));
    ExpectVector(animal.body->tentacles[31]->Offsets()[7], D3DXVECTOR3(0, 0.2f, 0));
    ExpectVector(animal.body->tentacles[32]->Offsets()[0], D3DXVECTOR3(0, 0.5f, 0));
}

TEST(BodyWiring, IsDoneOnceAndNeverOverflows) {
    BodyParts parts;
    JellyBody body(7, 10);
    EXPECT_EQ(body.AddMeshSet(parts.sets[0].get(), 0), 0);
    EXPECT_EQ(body.AddMeshSet(parts.sets[0].get(), 0), -1) << "a set listed twice";
    for (int i = 1; i < 7; ++i) EXPECT_EQ(body.AddMeshSet(parts.sets[i].get(), 1), i);
    EXPECT_TRUE(body.IsWired());
    KeyframeMeshSet extra(10, 0, 0);
    EXPECT_EQ(body.AddMeshSet(&extra, 1), -1);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(body.AddTexture(nullptr));
    EXPECT_FALSE(body.AddTexture(nullptr));
    EXPECT_EQ(body.meshSets.size(), 7u);
    EXPECT_EQ(body.textures.size(), 7u);
    // Every body keeps its own list: the shared sets are never linked.
    for (const auto& set : parts.sets) EXPECT_EQ(set->next, nullptr);
}

TEST(BodyWiring, AnUnwiredBodyPosesButLeavesItsStrandsAlone) {
    platform::testing::UseManualClock(1000000000);
    Jellyfish animal;
    const D3DXVECTOR3 rootBefore = animal.body->tentacles[0]->Joints()[0];
    ForceList forces;
    animal.body->ApplyForcesToTentacles(forces, 1.0f);
    animal.body->Animate(1.0f, 0.0f, D3DXVECTOR3(50, 0, 0), Identity());
    EXPECT_EQ(animal.body->world._41, 50.0f);
    ExpectVector(animal.body->tentacles[0]->Joints()[0], rootBefore, 0.0f);
}

TEST(JellyfishBuild, SameTickSameAnimalAndStrandsInOrder) {
    platform::testing::UseManualClock(5000000000);
    Jellyfish first;
    Jellyfish second;
    EXPECT_EQ(first.pulseSpeed, second.pulseSpeed);
    EXPECT_EQ(first.pulsePhase, second.pulsePhase);
    EXPECT_GE(first.pulseSpeed, 3.5f);
    EXPECT_LE(first.pulseSpeed, 5.0f);
    EXPECT_EQ(first.pulsePhase, std::floor(first.pulsePhase));
    for (size_t i = 0; i < 32; ++i) {
        const auto a = first.thinTentacles[i]->Lengths();
        const auto b = second.thinTentacles[i]->Lengths();
        ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
    }
    const auto& strands = first.body->tentacles;
    EXPECT_EQ(strands[0], first.thinTentacles[0].get());
    EXPECT_EQ(strands[31], first.thinTentacles[31].get());
    EXPECT_EQ(strands[32], first.oralArms[0].get());
    EXPECT_EQ(strands[32]->PointCount(), 512u);
    EXPECT_EQ(strands[32]->Intensity(), 0.4f);

    platform::testing::AdvanceManualClock(1000000);
    Jellyfish later;
    EXPECT_NE(later.pulsePhase, first.pulsePhase);
}

// Set A and B draw only in the second pass; the glow pass draws the five flagged parts with "T1"
// for glow 1 and "T0" for 0 and for any other value.
TEST(BodyDrawing, GlowSelectsTheTechniqueAndOnlyFlaggedPartsGlow) {
    CallLog log;
    RecordingDevice device(log);
    RecordingEffect effect(log, "body");
    BodyParts parts;
    JellyBody body(7, 10);
    parts.Wire(body);
    body.bodyEffect = &effect;
    // Only handed on to the recording device, never read.
    body.bellDeclaration = reinterpret_cast<IDirect3DVertexDeclaration9*>(&parts);

    struct Case {
        int32_t glow;
        const char* technique;
    };
    for (const Case c : {Case{1, "T1"}, Case{0, "T0"}, Case{2, "T0"}}) {
        SCOPED_TRACE(c.glow);
        log.clear();
        body.ComputeKeyframeWeights(10.0);
        body.RenderParts(&device);
        body.RenderGlowParts(&device, c.glow);
        const CallLog expected = {
            "body Begin T0", "DrawIndexed 1", "DrawIndexed 2", "DrawIndexed 3", "DrawIndexed 4", "DrawIndexed 5",
            "DrawIndexed 6", "DrawIndexed 7", "body End",
            "body Float gtime 2.000000",
            std::string("body Begin ") + c.technique,
            "DrawIndexed 3", "DrawIndexed 4", "DrawIndexed 5", "DrawIndexed 6", "DrawIndexed 7", "body End"};
        CallLog drawn;
        for (const std::string& entry : log)
            if (entry.rfind("body Float fWeight", 0) != 0) drawn.push_back(entry);
        EXPECT_EQ(drawn, expected);
    }
}

TEST(BodyDrawing, NothingIsDrawnWithoutTheEffects) {
    CallLog log;
    RecordingDevice device(log);
    BodyParts parts;
    JellyBody body(7, 10);
    parts.Wire(body);
    EXPECT_EQ(body.RenderParts(&device), S_OK);
    EXPECT_EQ(body.RenderGlowParts(&device, 1), S_OK);
    EXPECT_EQ(body.RenderTentacles(&device), S_OK);
    EXPECT_TRUE(log.empty());
}

}  // namespace
