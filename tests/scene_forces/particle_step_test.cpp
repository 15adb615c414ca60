/*
 * Tests ParticleSystem: how it spawns particles from the shared steering generator, how a step
 * moves them by the force sum and ages them, and the two kinds of rebirth. It also checks the
 * clamp that keeps every particle inside the sphere and the vertex copy. Several tests seed
 * steering::srand, run the system, then seed it again with the same value, so PredictBirth replays
 * the same random draws to build the expected particle. This works only if the draw order matches:
 * sphere point first, then life.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "scene/particle_system.h"
#include "scene/uniform_force.h"
#include "scene/vortex_force.h"
#include "steering/random.h"

namespace {

// Sphere radius used for most systems below.
constexpr float kRadius = 115.0f;

float Distance(const ParticleRecord& p, const D3DXVECTOR3& c) {
    return std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) + (p.z - c.z) * (p.z - c.z));
}

// What the generator gives a particle born now: its sphere point first, then its life.
ParticleRecord PredictBirth(const D3DXVECTOR3& centre, float radius, bool withLife) {
    const Vec3 p = RandomInUnitSphere();
    ParticleRecord r{centre.x + radius * p.x, centre.y + radius * p.y, centre.z + radius * p.z, 0};
    // The life is a random fraction of 20, which ConstructionSpawns... checks lies in [0, 20].
    if (withLife) r.life = static_cast<float>(steering::rand()) * steering::kRandFraction * 20.0f;
    return r;
}

void ExpectSame(const ParticleRecord& a, const ParticleRecord& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    EXPECT_EQ(a.life, b.life);
}

void PushUniform(ParticleSystem& system, D3DXVECTOR3 direction) {
    auto f = std::make_unique<UniformForce>();
    f->SetDirection(direction);
    system.Forces().PushFront(std::move(f));
}

TEST(ParticleSystem, ConstructionSpawnsEachParticlePointFirstThenLife) {
    steering::srand(1234);
    ParticleSystem system(50, kRadius);
    // Reseeding with the same value lets each PredictBirth replay the draws the constructor made,
    // particle by particle.
    steering::srand(1234);
    ASSERT_EQ(system.Count(), 50u);
    ASSERT_EQ(system.Particles().size(), 50u);
    ASSERT_EQ(system.VertexCopy().size(), 50u);
    for (const ParticleRecord& p : system.Particles()) {
        ExpectSame(p, PredictBirth({0, 0, 0}, kRadius, true));
        EXPECT_LT(Distance(p, {0, 0, 0}), kRadius);
        EXPECT_GE(p.life, 0.0f);
        EXPECT_LE(p.life, 20.0f);
    }
}

TEST(ParticleSystem, CountIsLimitedToWhatTheBuffersAreSizedFor) {
    // A zero count gives empty buffers, and a step then has nothing to do.
    ParticleSystem none(0, kRadius);
    EXPECT_EQ(none.Count(), 0u);
    EXPECT_TRUE(none.Particles().empty());
    EXPECT_TRUE(none.VertexCopy().empty());
    none.Step(1.0f);  // nothing to step

    ParticleSystem many(50000, kRadius);
    // A request of 50000 is cut down to MaxCount.
    EXPECT_EQ(many.Count(), ParticleSystem::MaxCount);
    EXPECT_EQ(many.Particles().size(), ParticleSystem::MaxCount);
}

TEST(ParticleSystem, StepMovesByTheForceSumAsVelocity) {
    ParticleSystem system(1, kRadius);
    system.SetCentre({10, 0, 0});
    PushUniform(system, {0, 1, 0});  // 2 units a second along +y
    auto vortex = std::make_unique<VortexForce>();
    vortex->SetStrength(1);
    vortex->SetAxisPoint({0, 0, 0});
    system.Forces().PushFront(std::move(vortex));
    system.Particles()[0] = {10, 0, 5, 8};

    // Worked step: the uniform field gives (0, 2, 0), and the vortex at distance 10 from the z
    // axis gives (0, 13.533528, 0). Their sum times 0.25 raises y by about 3.883. The life falls
    // from 8 to 7.75, and the new distance from the centre, about 6.3, stays below 115, so there
    // is no rebirth.
    system.Step(0.25f);
    const ParticleRecord& p = system.Particles()[0];
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.25f * (2.0f + 13.533528f), 1e-5f);
    EXPECT_EQ(p.z, 5.0f);
    EXPECT_EQ(p.life, 7.75f);
    // Keeps no velocity of its own: with the fields gone it stays put.
    ParticleSystem still(1, kRadius);
    still.Particles()[0] = {1, 2, 3, 8};
    still.Step(0.5f);
    ExpectSame(still.Particles()[0], {1, 2, 3, 7.5f});
}

// Rebirth by age takes a new point and a new life and does not move; rebirth by leaving the sphere
// (equal distance counts as outside) keeps the life.
TEST(ParticleSystem, RebirthByAgeAndByLeavingTheSphere) {
    struct Case {
        const char* name;
        ParticleRecord before;
        float dt;
        bool reborn;
        bool newLife;
    };
    // The uniform field moves y by 2 per unit of time. In the third case 113 + 2 = 115 equals the
    // radius, so the particle counts as outside, while 112 + 2 = 114 stays in. A life of 0.5
    // stepped by 0.5 reaches 0 and is renewed.
    const Case cases[] = {
        {"life reaches exactly 0", {0, 0, 0, 0.5f}, 0.5f, true, true},
        {"life already 0", {0, 0, 0, 0.0f}, 0.0f, true, true},
        {"lands exactly on the radius", {0, 113, 0, 10}, 1.0f, true, false},
        {"lands just inside", {0, 112, 0, 10}, 1.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem system(1, kRadius);
        PushUniform(system, {0, 1, 0});
        system.Particles()[0] = c.before;
        steering::srand(99);
        system.Step(c.dt);
        steering::srand(99);
        const ParticleRecord& after = system.Particles()[0];
        if (c.reborn) {
            ParticleRecord expected = PredictBirth({0, 0, 0}, kRadius, c.newLife);
            // When the particle leaves the sphere, only a new point is drawn and the life is the
            // old one minus dt.
            if (!c.newLife) expected.life = c.before.life - c.dt;
            ExpectSame(after, expected);
        } else {
            ExpectSame(after, {c.before.x, c.before.y + 2 * c.dt, c.before.z, c.before.life - c.dt});
        }
    }
}

TEST(ParticleSystem, EmptyForceListLeavesParticlesWhereTheyAre) {
    steering::srand(7);
    ParticleSystem system(200, kRadius);
    const std::vector<ParticleRecord> before(system.Particles().begin(), system.Particles().end());
    system.Step(0.1f);
    for (size_t i = 0; i < before.size(); ++i) {
        const ParticleRecord& p = system.Particles()[i];
        // A particle whose life ends within the step may be reborn elsewhere, so only particles
        // that outlive it are checked.
        if (before[i].life > 0.1f) {
            EXPECT_EQ(p.x, before[i].x);
            EXPECT_EQ(p.y, before[i].y);
            EXPECT_EQ(p.z, before[i].z);
        }
    }
}

// A huge step, or fields that overflow, must not leave anything outside (or not a number).
TEST(ParticleSystem, ExtremeStepsLeaveEveryParticleInsideTheSphere) {
    struct Case {
        const char* name;
        D3DXVECTOR3 first, second;
        float dt;
    };
    // The uniform field doubles its direction, so in the last case the sums are +6e38 and -6e38.
    // Both overflow float to infinities of opposite sign, and adding them gives not a number.
    const Case cases[] = {
        {"dt far beyond any life", {0, 1, 0}, {1, 0, 0}, 1e30f},
        {"dt shorter than most lives, strong field", {3e5f, 0, 0}, {0, 0, -2e5f}, 19.0f},
        {"fields that overflow to infinities of both signs", {3e38f, 0, 0}, {-3e38f, 0, 0}, 19.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steering::srand(5);
        ParticleSystem system(2000, kRadius);
        system.SetCentre({30, -10, 5});
        PushUniform(system, c.first);
        PushUniform(system, c.second);
        system.Step(c.dt);
        // Strictly less, since a distance equal to the radius counts as outside.
        for (const ParticleRecord& p : system.Particles()) ASSERT_LT(Distance(p, {30, -10, 5}), kRadius);
    }
}

TEST(ParticleSystem, UpdateCopiesPositionsIntoTheVertexCopy) {
    steering::srand(3);
    ParticleSystem system(64, kRadius);
    PushUniform(system, {1, 1, 1});
    // After Update, each vertex holds the position of the particle at the same index, with u left
    // at 0.
    system.Update(0.3f);
    for (size_t i = 0; i < system.Particles().size(); ++i) {
        const ParticleRecord& p = system.Particles()[i];
        const ParticleVertex& v = system.VertexCopy()[i];
        EXPECT_EQ(v.x, p.x);
        EXPECT_EQ(v.y, p.y);
        EXPECT_EQ(v.z, p.z);
        EXPECT_EQ(v.u, 0.0f);
    }
}

TEST(ParticleSystem, SetCentreMovesOnlyFutureBirths) {
    steering::srand(11);
    // With radius 1, any spawn point lies within 1 of the centre.
    ParticleSystem system(10, 1.0f);
    const ParticleRecord first = system.Particles()[0];
    system.SetCentre({500, 0, 0});
    // Moving the centre leaves particles that already exist where they were.
    ExpectSame(system.Particles()[0], first);
    D3DXVECTOR3 at;
    system.RandomSpawnPoint(at);
    EXPECT_LT(std::fabs(at.x - 500.0f), 1.0f);
}

}  // namespace
