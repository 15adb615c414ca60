#pragma once
// The steering vehicle that moves one jellyfish: it wanders, turns back toward the centre once it
// leaves the world sphere, and flocks with the movers its proximity database reports.
#include "steering/proximity_database.h"
#include "steering/steer_vehicle.h"

// Radius of the world sphere about the origin.
inline constexpr float worldRadius = 100.0f;

// Shared by every neighbour query; valid only within one SteerToFlock.
extern NeighbourList neighbourList;

// Final: the flock holds and deletes its movers as JellyBoid, and no destructor is virtual.
class JellyBoid final : public SteerVehicle {
public:
    explicit JellyBoid(ProximityDatabase* database);
    ~JellyBoid();
    JellyBoid(const JellyBoid&) = delete;
    JellyBoid& operator=(const JellyBoid&) = delete;

    // Start state: limits 5 and 8, half speed, a random heading and a random point in the world.
    void Reset(OwnReset = {});
    // One step; the time plays no part.
    void Update(float time, float dt);
    Vec3 SteerInsideWorld();
    Vec3 SteerToFlock();
    void RegenerateFrame(const Vec3& newVelocity, float dt) override;

    // This mover's place in the flock's database; owned.
    ProximityToken* token;
};
