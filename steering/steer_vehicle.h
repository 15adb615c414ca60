#pragma once
// A point mass with an orientation frame, moved one step at a time by a steering force.
#include "steering/neighbour_list.h"
#include "steering/vehicle_interface.h"

// Moves each component of accumulator the fraction rate (clamped to 0..1) of the way to target.
void BlendVec3(float rate, const Vec3& target, Vec3& accumulator);
// v swung toward basis until it lies within the cone of that cosine about it, its length kept.
Vec3 ClampToCone(const Vec3& v, float cosine, const Vec3& basis);

// Picks a vehicle's own Reset, an operation apart from the frame's: without a parameter of its
// own it would take over the frame's slot.
struct OwnReset {};

// The behaviours, shared by every vehicle; abstract.
class SteerVehicleBase : public VehicleInterface {
public:
    Vec3 SteerWander(float dt);
    Vec3 SteerSeek(const Vec3& target) const;
    bool IsNeighbour(const VehicleInterface& other, float minDistance, float maxDistance, float cosine) const;

    // The flocking behaviours: each a unit vector or zero.
    Vec3 SteerSeparation(float maxDistance, float cosine, const NeighbourList& neighbours) const;
    Vec3 SteerAlignment(float maxDistance, float cosine, const NeighbourList& neighbours) const;
    Vec3 SteerCohesion(float maxDistance, float cosine, const NeighbourList& neighbours) const;

    // Wander state along the side and up axes, always within -1..1.
    float wanderSide = 0.0f;
    float wanderUp = 0.0f;
};

class SteerVehicle : public SteerVehicleBase {
public:
    SteerVehicle();

    // Back to the start state: identity frame, mass 1, radius 0.5, at rest, limits 0.1 and 1.
    void Reset(OwnReset = {});
    // One step of motion under force for dt seconds.
    void ApplyForce(const Vec3& force, float dt);
    // Rolls the frame into its turns: up leans toward the smoothed acceleration.
    void RegenerateFrameBanked(const Vec3& newVelocity, float dt);

    float GetMass() const override;
    float SetMass(float m) override;
    float GetRadius() const override;
    float SetRadius(float r) override;
    Vec3 GetVelocity() const override;
    float GetSpeed() const override;
    float SetSpeed(float s) override;
    float GetMaxForce() const override;
    float SetMaxForce(float f) override;
    float GetMaxSpeed() const override;
    float SetMaxSpeed(float s) override;

    // Re-aligns the frame with the velocity after a move.
    virtual void RegenerateFrame(const Vec3& newVelocity, float dt);
    // At low speed the force is turned toward forward, so a vehicle cannot start backwards.
    virtual Vec3 AdjustRawForce(const Vec3& force, float dt);

private:
    float mass = 0.0f;
    float radius = 0.0f;
    float speed = 0.0f;
    float maxForce = 0.0f;
    float maxSpeed = 0.0f;

public:
    // The acceleration that actually changes the velocity: a running blend over the steps.
    Vec3 smoothedAcceleration;
};
