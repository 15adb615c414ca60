/*
 * Tests the jelly mover: its random start state, the pull back into the world sphere, its
 * separation, alignment and cohesion forces over a neighbour list, and one whole update. A fixture
 * owns a proximity database and the movers registered in it. Each mover's frame is reset, then it
 * is placed and turned by hand, and its token is moved so that the database can report it. Where a
 * result depends on random draws, the test reseeds the shared generator and replays the draws on a
 * probe. It then reseeds again before the mover draws.
 */
#include "steering/jelly_boid.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "expect_vec3.h"
#include "steering/random.h"

namespace {

// Movers in the flock's database, placed by hand after their random start.
class Movers : public ::testing::Test {
protected:
    // Destroys every mover, and with it its token, while the database is still alive.
    void TearDown() override { movers.clear(); }

    // Overrides the random start: the frame-only reset clears the heading and position, then the
    // given ones are set. The token is moved as well, since a token that has never moved is never
    // reported.
    JellyBoid& Add(const Vec3& position, const Vec3& forward = {0, 0, 1})
    {
        movers.push_back(std::make_unique<JellyBoid>(&database));
        JellyBoid& b = *movers.back();
        b.OrientFrame::Reset();
        b.SetForward(forward);
        b.SetPosition(position);
        b.token->MoveTo(position);
        return b;
    }

    // Centred on the origin, 220 units a side, in 10 divisions per axis: cells of 22 units
    // spanning -110 to 110 on each axis.
    ProximityDatabase database{{0, 0, 0}, {220, 220, 220}, {10, 10, 10}};
    std::vector<std::unique_ptr<JellyBoid>> movers;
};

TEST_F(Movers, StartStateDrawsHeadingThenPosition)
{
    steering::srand(7);
    const Vec3 heading = RandomInUnitSphere();
    const Vec3 place = RandomInUnitSphere();
    // Rewinds the generator, so the constructor repeats the two draws just taken.
    steering::srand(7);
    JellyBoid& b = *movers.emplace_back(std::make_unique<JellyBoid>(&database));
    EXPECT_EQ(b.GetSpeed(), 4.0f);
    EXPECT_EQ(b.GetMaxSpeed(), 8.0f);
    EXPECT_EQ(b.GetMaxForce(), 5.0f);
    EXPECT_EQ(b.GetMass(), 1.0f);
    EXPECT_EQ(b.GetRadius(), 0.5f);
    EXPECT_EQ(b.GetForward(), Vec3Normalized(heading));
    // The start position is the unit-ball draw scaled by 100, so it lies strictly within 100 of
    // the origin.
    EXPECT_EQ(b.GetPosition(), place * 100.0f);
    EXPECT_LT(Vec3Length(b.GetPosition()), 100.0f);

    NeighbourList found;
    // A radius of 0.001 around its own position can only find the mover itself, which shows that
    // construction already moved its token.
    b.token->CollectNeighbours(b.GetPosition(), 0.001f, found);
    EXPECT_EQ(found, NeighbourList{&b}) << "placed in the lattice";
}

// The frame's Reset, called through the frame, is the frame's alone: the mover keeps its motion,
// limits and wander state, and draws no random numbers.
TEST_F(Movers, TheFramesResetThroughAFrameResetsOnlyTheFrame)
{
    SteerVehicle vehicle;
    JellyBoid& boid = Add({10, 20, 30}, {1, 0, 0});
    // A plain vehicle and a jelly mover both go through the same checks, reached through the base
    // pointer.
    for (SteerVehicle* mover : {&vehicle, static_cast<SteerVehicle*>(&boid)}) {
        mover->SetPosition({10, 20, 30});
        mover->SetForward({1, 0, 0});
        mover->SetSpeed(3.0f);
        mover->SetMaxSpeed(6.0f);
        mover->SetMaxForce(2.0f);
        mover->smoothedAcceleration = {1, 2, 3};
        mover->wanderSide = 0.5f;
        // Records the next draw and rewinds to it, so any draw made inside Reset would show up as
        // a mismatch.
        steering::srand(99);
        const int next = steering::rand();
        steering::srand(99);

        OrientFrame& frame = *mover;
        frame.Reset();
        EXPECT_EQ(mover->GetSide(), (Vec3{1, 0, 0}));
        EXPECT_EQ(mover->GetUp(), (Vec3{0, 1, 0}));
        EXPECT_EQ(mover->GetForward(), (Vec3{0, 0, 1}));
        EXPECT_EQ(mover->GetPosition(), (Vec3{0, 0, 0}));
        EXPECT_EQ(mover->GetSpeed(), 3.0f);
        EXPECT_EQ(mover->GetMaxSpeed(), 6.0f);
        EXPECT_EQ(mover->GetMaxForce(), 2.0f);
        EXPECT_EQ(mover->smoothedAcceleration, (Vec3{1, 2, 3}));
        EXPECT_EQ(mover->wanderSide, 0.5f);
        EXPECT_EQ(steering::rand(), next) << "no random numbers drawn";
    }
}

TEST_F(Movers, BoundaryForce)
{
    struct Case {
        const char* what;
        Vec3 position;
        Vec3 forward;
        Vec3 expected;
    };
    // Radius 100 is where the pull starts. Only the part across the heading is kept, so when a
    // mover heads straight in or out the pull vanishes. A mover crossing the heading keeps the
    // full pull of 8 toward the centre.
    const Case cases[] = {
        {"exactly on the sphere", {100, 0, 0}, {0, 0, 1}, {-8, 0, 0}},
        {"just inside", {99.99f, 0, 0}, {0, 0, 1}, {0, 0, 0}},
        {"outside, heading away", {0, 0, 150}, {0, 0, 1}, {0, 0, 0}},
        {"outside, heading home", {0, 0, 150}, {0, 0, -1}, {0, 0, 0}},
        {"outside, across", {0, 120, 0}, {1, 0, 0}, {0, -8, 0}},
    };
    for (const Case& c : cases) {
        JellyBoid& b = Add(c.position, c.forward);
        // Every case steers from the same speed, whatever the random start gave.
        b.SetSpeed(4.0f);
        EXPECT_TRUE(Vec3Near(b.SteerInsideWorld(), c.expected)) << c.what;
    }
}

TEST_F(Movers, TwoMoversCountEachOtherByDistanceAndCone)
{
    // The mover sits at the origin facing +z; the other faces +x from the offset given.
    struct Case {
        const char* what;
        Vec3 other;
        Vec3 separation;
        Vec3 alignment;
        Vec3 cohesion;
    };
    const float h = std::sqrt(0.5f);
    // 1.2 behind counts while 1.8 behind does not, so inside some distance between those two the
    // cones are ignored. The pushes come out with unit length at 1.2, 1.8 and 25 alike. Alignment
    // is the normalised difference between the other's heading +x and the mover's own +z, which is
    // (1, 0, -1)/√2. Cohesion points toward the other.
    const Case cases[] = {
        {"1.2 behind: all three", {0, 0, -1.2f}, {0, 0, 1}, {h, 0, -h}, {0, 0, -1}},
        {"1.2 to the side: all three", {1.2f, 0, 0}, {-1, 0, 0}, {h, 0, -h}, {1, 0, 0}},
        {"1.8 ahead: separation and alignment", {0, 0, 1.8f}, {0, 0, -1}, {h, 0, -h}, {0, 0, 0}},
        {"1.8 to the side: separation only", {1.8f, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"1.8 in the rear cone: none", {0, 0, -1.8f}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"25 ahead: separation only", {0, 0, 25}, {0, 0, -1}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        JellyBoid& self = Add({0, 0, 0});
        JellyBoid& other = Add(c.other, {1, 0, 0});
        // The list holds the mover itself, which each steering call must leave out.
        const NeighbourList list{&self, &other};
        EXPECT_TRUE(Vec3Near(self.SteerSeparation(30.0f, -0.707f, list), c.separation)) << c.what;
        EXPECT_TRUE(Vec3Near(self.SteerAlignment(2.0f, 0.7f, list), c.alignment)) << c.what;
        EXPECT_TRUE(Vec3Near(self.SteerCohesion(1.0f, -0.15f, list), c.cohesion)) << c.what;
        // Each case starts from an empty database, so earlier pairs cannot be found.
        movers.clear();
    }
}

TEST_F(Movers, BalancedNeighboursCancel)
{
    JellyBoid& self = Add({0, 0, 0});
    JellyBoid& left = Add({-1, 0, 0});
    JellyBoid& right = Add({1, 0, 0});
    const NeighbourList list{&left, &self, &right};
    // All three face +z, so the headings match. The two offsets are equal and opposite, so they
    // cancel.
    EXPECT_EQ(self.SteerSeparation(30.0f, -0.707f, list), (Vec3{0, 0, 0})) << "symmetric pushes";
    EXPECT_EQ(self.SteerAlignment(2.0f, 0.7f, list), (Vec3{0, 0, 0})) << "one shared heading";
    EXPECT_EQ(self.SteerCohesion(1.0f, -0.15f, list), (Vec3{0, 0, 0})) << "centred";
}

TEST_F(Movers, TwoMoversAtOnePointStayFinite)
{
    JellyBoid& a = Add({5, 5, 5});
    JellyBoid& b = Add({5, 5, 5}, {1, 0, 0});
    const NeighbourList list{&a, &b};
    // A neighbour at zero distance has no direction, and it yields a zero push rather than a
    // non-finite one.
    EXPECT_EQ(a.SteerSeparation(30.0f, -0.707f, list), (Vec3{0, 0, 0}));
    // Still counted: with a third mover its push is averaged over two.
    JellyBoid& c = Add({5, 5, 6});
    const Vec3 pushed = a.SteerSeparation(30.0f, -0.707f, {&b, &c});
    EXPECT_TRUE(Vec3Near(pushed, {0, 0, -1}));

    // Ten full steps with the two movers on the same point must leave no NaN or infinity in their
    // state.
    for (int i = 0; i < 10; ++i) {
        a.Update(0.0f, 1.0f / 60);
        b.Update(0.0f, 1.0f / 60);
    }
    for (const JellyBoid* m : {&a, &b}) {
        EXPECT_TRUE(std::isfinite(Vec3Length(m->GetPosition())));
        EXPECT_TRUE(std::isfinite(Vec3Length(m->smoothedAcceleration)));
    }
}

TEST_F(Movers, AMoverAloneWandersAndTurnsBack)
{
    // The force of one step: the boundary pull at three quarters, plus half the speed times the
    // wander. One 60 Hz step smooths in 15% of it (after the limit of 5).
    struct Case {
        const char* what;
        Vec3 position;
        Vec3 forward;
        Vec3 pull;
    };
    const Case cases[] = {
        {"inside: wander only", {10, 0, 0}, {0, 0, 1}, {0, 0, 0}},
        {"outside: pulled back across its heading", {0, 120, 0}, {1, 0, 0}, {0, -8, 0}},
    };
    for (const Case& c : cases) {
        JellyBoid& b = Add(c.position, c.forward);
        b.SetSpeed(4.0f);
        // The database holds only this mover, so no neighbour force arises.
        EXPECT_EQ(b.SteerToFlock(), (Vec3{0, 0, 0})) << c.what;
        EXPECT_EQ(neighbourList, NeighbourList{&b}) << "its own token, at distance 0";

        // A fresh vehicle makes the same two wander draws from seed 1. The wander vector is built
        // in this mover's side and up axes.
        steering::srand(1);
        SteerVehicle probe;
        probe.SteerWander(1.0f / 60);
        const Vec3 wander = b.GetSide() * probe.wanderSide + b.GetUp() * probe.wanderUp;
        steering::srand(1);
        b.Update(0.0f, 1.0f / 60);
        EXPECT_EQ(b.wanderSide, probe.wanderSide) << c.what;
        EXPECT_EQ(b.wanderUp, probe.wanderUp) << c.what;
        // Inside: the force is the wander times 2. Outside: (0, -8, 0) × 0.75 = (0, -6, 0) plus
        // that wander, then truncated to length 5.
        const Vec3 force = Vec3TruncateLength(c.pull * 0.75f + wander * (0.5f * 4.0f), 5.0f);
        EXPECT_TRUE(Vec3Near(b.smoothedAcceleration, force * 0.15f, 1e-6f)) << c.what;

        NeighbourList found;
        b.token->CollectNeighbours(b.GetPosition(), 0.001f, found);
        EXPECT_EQ(found, NeighbourList{&b}) << "the token follows the mover";
        movers.clear();
    }
}

}  // namespace
