/*
 * Steps one jellyfish. Each Update draws a wander force, adds a turn back once the mover is
 * outside the world sphere, and adds the weighted flocking forces from the shared neighbour list.
 * It applies the sum, then moves the token so later queries see the new position. Reset draws the
 * heading and then the position from the shared generator.
 */
#include "steering/jelly_boid.h"

#include "steering/random.h"

NeighbourList neighbourList;

namespace {

constexpr float kMaxForce = 5.0f;
constexpr float kMaxSpeed = 8.0f;
constexpr float kStartSpeedFactor = 0.5f;
constexpr float kStartPositionRadius = 100.0f;

// Force weights of one step.
constexpr float kWanderWeightPerSpeed = 0.5f;
constexpr float kBoundaryWeight = 0.75f;

constexpr float kNeighbourQueryRadius = 30.0f;

struct FlockingParameters {
    float maxDistance;
    float cosine;
    float weight;
};
// The minimum neighbour distance is 3 x 0.5 = 1.5, so cohesion (max 1) counts only movers within
// 1.5. Alignment also adds movers 1.5..2 away whose direction dots forward above 0.7.
constexpr FlockingParameters kSeparation{30.0f, -0.707f, 10.0f};
constexpr FlockingParameters kAlignment{2.0f, 0.7f, 1.0f};
constexpr FlockingParameters kCohesion{1.0f, -0.15f, 1.0f};

}  // namespace

// The token must exist before Reset, which moves it into its first bin.
JellyBoid::JellyBoid(ProximityDatabase* database) : token(database->CreateToken(this)) { Reset(); }

JellyBoid::~JellyBoid() { delete token; }

void JellyBoid::Reset(OwnReset)
{
    SteerVehicle::Reset();
    SetMaxForce(kMaxForce);
    SetMaxSpeed(kMaxSpeed);
    SetSpeed(GetMaxSpeed() * kStartSpeedFactor);
    SetForward(Vec3Normalized(RandomInUnitSphere()));
    SetPosition(RandomInUnitSphere() * kStartPositionRadius);
    token->MoveTo(GetPosition());
}

void JellyBoid::Update(float /*time*/, float dt)
{
    // The wander weight grows with speed: at the start speed of 4 it is 2.
    const float wanderWeight = kWanderWeightPerSpeed * Vec3Length(GetVelocity());
    const Vec3 wander = SteerWander(dt);
    const Vec3 inside = SteerInsideWorld();
    const Vec3 flock = SteerToFlock();
    ApplyForce((inside * kBoundaryWeight + flock) + wander * wanderWeight, dt);
    token->MoveTo(GetPosition());
}

Vec3 JellyBoid::SteerInsideWorld()
{
    if (Vec3Length(GetPosition()) < worldRadius) {
        return {};
    }
    // Only the part across the heading: the mover turns toward the centre without braking.
    return Vec3PerpendicularPart(SteerSeek({0.0f, 0.0f, 0.0f}), GetForward());
}

Vec3 JellyBoid::SteerToFlock()
{
    // The list keeps its storage from query to query, so a step allocates nothing once it has grown.
    neighbourList.clear();
    // The query returns this mover too; IsNeighbour drops it.
    token->CollectNeighbours(GetPosition(), kNeighbourQueryRadius, neighbourList);
    const Vec3 separation = SteerSeparation(kSeparation.maxDistance, kSeparation.cosine, neighbourList);
    const Vec3 alignment = SteerAlignment(kAlignment.maxDistance, kAlignment.cosine, neighbourList);
    const Vec3 cohesion = SteerCohesion(kCohesion.maxDistance, kCohesion.cosine, neighbourList);
    return (separation * kSeparation.weight + alignment * kAlignment.weight) + cohesion * kCohesion.weight;
}

void JellyBoid::RegenerateFrame(const Vec3& newVelocity, float dt) { RegenerateFrameBanked(newVelocity, dt); }
