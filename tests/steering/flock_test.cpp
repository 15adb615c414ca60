#include "steering/flock.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "steering/random.h"

namespace {

TEST(Flock, GlobalFlockStartsEmpty)
{
    EXPECT_TRUE(globalFlock.boids.empty());
    EXPECT_EQ(globalFlock.database, nullptr);
    EXPECT_EQ(globalFlock.population, 0);
}

TEST(Flock, PopulationLifecycle)
{
    Flock flock;
    flock.SetPopulation(0);
    EXPECT_NE(flock.database, nullptr);
    EXPECT_TRUE(flock.boids.empty());
    flock.Update(0.0f, 0.1f);

    flock.SetPopulation(3);
    EXPECT_EQ(flock.boids.size(), 3u);
    EXPECT_EQ(flock.population, 3);

    // On a populated flock the old movers go first, so no token outlives its database.
    flock.SetPopulation(5);
    EXPECT_EQ(flock.boids.size(), 5u);
    EXPECT_EQ(flock.population, 5);
    flock.Update(0.0f, 0.1f);

    flock.Clear();
    EXPECT_TRUE(flock.boids.empty());
    EXPECT_EQ(flock.population, 0);
    EXPECT_EQ(flock.database, nullptr);
    flock.Clear();
    EXPECT_EQ(flock.database, nullptr);
}

TEST(Flock, RebuiltDatabaseTakesMoversAtTheirNextMove)
{
    Flock flock;
    flock.SetPopulation(4);
    flock.RebuildDatabase();
    for (JellyBoid* b : flock.boids) {
        NeighbourList found;
        b->token->CollectNeighbours(b->GetPosition(), 1000.0f, found);
        EXPECT_TRUE(found.empty());
    }
    flock.Update(0.0f, 0.1f);
    for (JellyBoid* b : flock.boids) {
        NeighbourList found;
        b->token->CollectNeighbours(b->GetPosition(), 1000.0f, found);
        EXPECT_EQ(found.size(), 4u);
    }
    flock.Clear();
}

TEST(Flock, MoversAreCreatedAndSteppedInListOrder)
{
    // Each new mover draws its heading, then its position; each step, each mover in turn makes
    // its two wander draws.
    steering::srand(99);
    const Vec3 heading0 = RandomInUnitSphere();
    const Vec3 position0 = RandomInUnitSphere();
    const Vec3 heading1 = RandomInUnitSphere();
    const Vec3 position1 = RandomInUnitSphere();
    float wander[4];
    for (float& w : wander) {
        w = (2.0f * static_cast<float>(steering::rand()) * steering::kRandFraction - 1.0f) * 0.12f;
    }

    steering::srand(99);
    Flock flock;
    flock.SetPopulation(2);
    EXPECT_EQ(flock.boids[0]->GetForward(), Vec3Normalized(heading0));
    EXPECT_EQ(flock.boids[0]->GetPosition(), position0 * 100.0f);
    EXPECT_EQ(flock.boids[1]->GetForward(), Vec3Normalized(heading1));
    EXPECT_EQ(flock.boids[1]->GetPosition(), position1 * 100.0f);

    flock.Update(0.0f, 0.01f);
    EXPECT_FLOAT_EQ(flock.boids[0]->wanderSide, wander[0]);
    EXPECT_FLOAT_EQ(flock.boids[0]->wanderUp, wander[1]);
    EXPECT_FLOAT_EQ(flock.boids[1]->wanderSide, wander[2]);
    EXPECT_FLOAT_EQ(flock.boids[1]->wanderUp, wander[3]);
    flock.Clear();
}

TEST(Flock, LongRunStaysFiniteBoundedAndNearTheWorld)
{
    steering::srand(20261215);
    Flock flock;
    flock.SetPopulation(64);
    float farthest = 0.0f;
    float fastest = 0.0f;
    for (int step = 0; step < 10000; ++step) {
        flock.Update(step / 60.0f, 1.0f / 60.0f);
        for (const JellyBoid* b : flock.boids) {
            const Vec3 p = b->GetPosition();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "step " << step;
            ASSERT_TRUE(std::isfinite(Vec3Length(b->GetForward())));
            farthest = std::max(farthest, Vec3Length(p));
            fastest = std::max(fastest, b->GetSpeed());
        }
    }
    EXPECT_LE(fastest, 8.0f * (1.0f + 1e-6f));
    // Only the part of the pull across the heading turns a mover back, so one heading nearly
    // straight out overshoots the sphere by tens of units (152 with this seed); without the
    // pull they would drift off by a thousand.
    EXPECT_LT(farthest, 2.0f * worldRadius);
    flock.Clear();
}

}  // namespace
