/*
 * Implements the vehicle behaviours and one step of motion. ApplyForce runs a fixed pipeline:
 * AdjustRawForce turns a low-speed force toward forward, and the result is capped at the maximum
 * force and divided by mass. That is blended into the smoothed acceleration and integrated into a
 * velocity capped at the maximum speed, and RegenerateFrame then realigns the frame. Only speed is
 * stored and velocity is forward x speed, so forward must follow the motion.
 */
#include "steering/steer_vehicle.h"

#include <cmath>

#include "steering/random.h"

namespace {

constexpr float kStartMass = 1.0f;
constexpr float kStartRadius = 0.5f;
constexpr float kStartSpeed = 0.0f;
constexpr float kStartMaxForce = 0.1f;
constexpr float kStartMaxSpeed = 1.0f;

// Low-speed turning rule: applies at or below this fraction of the maximum speed.
constexpr float kTurningSpeedFraction = 0.2f;
constexpr float kTurningExponent = 20.0f;

// Acceleration smoothing: rate per second of dt, and the bounds of one step's rate.
constexpr float kSmoothingRate = 9.0f;
constexpr float kSmoothingRateMin = 0.15f;
constexpr float kSmoothingRateMax = 0.4f;

constexpr float kWanderRate = 12.0f;

// Banked re-alignment: the up target and how fast up follows it.
constexpr float kBankAccelerationWeight = 0.05f;
constexpr Vec3 kBankUpBias{0.0f, 0.2f, 0.0f};
constexpr float kBankUpRate = 3.0f;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void BlendVec3(float rate, const Vec3& target, Vec3& accumulator)
{
    // A rate of 1 or more snaps to target; a rate of 0 or less leaves the accumulator as it is.
    const float r = Clamp(rate, 0.0f, 1.0f);
    accumulator.x += (target.x - accumulator.x) * r;
    accumulator.y += (target.y - accumulator.y) * r;
    accumulator.z += (target.z - accumulator.z) * r;
}

Vec3 ClampToCone(const Vec3& v, float cosine, const Vec3& basis)
{
    const float length = Vec3Length(v);
    if (length == 0.0f) {
        return v;
    }
    // basis is taken as a unit vector, and c is the cosine between v and it.
    const float c = Vec3Dot(v * (1.0f / length), basis);
    // Written as a negation, so a NaN comparison also returns v unchanged.
    if (!(c < cosine)) {
        return v;
    }
    const Vec3 perpendicular = Vec3Normalized(Vec3PerpendicularPart(v, basis));
    const float sine = std::sqrt(1.0f - cosine * cosine);
    // Example: v (1, 0, 0), basis (0, 0, 1) and cosine 0.5 give about (0.866, 0, 0.5), still of
    // length 1.
    return (basis * cosine + perpendicular * sine) * length;
}

Vec3 SteerVehicleBase::SteerWander(float dt)
{
    const float rate = kWanderRate * dt;
    const float f1 = static_cast<float>(steering::rand()) * steering::kRandFraction;
    // Each step moves the wander value by at most rate either way: dt 0.05 gives up to 0.6.
    wanderSide = Clamp(wanderSide + (2.0f * f1 - 1.0f) * rate, -1.0f, 1.0f);
    const float f2 = static_cast<float>(steering::rand()) * steering::kRandFraction;
    wanderUp = Clamp(wanderUp + (2.0f * f2 - 1.0f) * rate, -1.0f, 1.0f);
    return GetSide() * wanderSide + GetUp() * wanderUp;
}

Vec3 SteerVehicleBase::SteerSeek(const Vec3& target) const
{
    const Vec3 desired = Vec3TruncateLength(target - GetPosition(), GetMaxSpeed());
    return desired - GetVelocity();
}

bool SteerVehicleBase::IsNeighbour(const VehicleInterface& other, float minDistance, float maxDistance,
                                   float cosine) const
{
    // Lists may hold the vehicle itself, and it never counts.
    if (&other == this) {
        return false;
    }
    const Vec3 offset = other.GetPosition() - GetPosition();
    const float distanceSquared = Vec3Dot(offset, offset);
    // Close vehicles count in every direction. This also keeps the division below from seeing a
    // zero distance when minDistance is above zero.
    if (distanceSquared < minDistance * minDistance) {
        return true;
    }
    if (distanceSquared > maxDistance * maxDistance) {
        return false;
    }
    return Vec3Dot(offset * (1.0f / std::sqrt(distanceSquared)), GetForward()) > cosine;
}

// Qualified so the vehicle's own Reset runs, not the frame's.
SteerVehicle::SteerVehicle() { SteerVehicle::Reset(); }

void SteerVehicle::Reset(OwnReset)
{
    OrientFrame::Reset();
    wanderSide = 0.0f;
    wanderUp = 0.0f;
    SetMass(kStartMass);
    SetSpeed(kStartSpeed);
    SetRadius(kStartRadius);
    SetMaxForce(kStartMaxForce);
    SetMaxSpeed(kStartMaxSpeed);
    smoothedAcceleration = {0.0f, 0.0f, 0.0f};
}

void SteerVehicle::ApplyForce(const Vec3& force, float dt)
{
    const Vec3 adjusted = AdjustRawForce(force, dt);
    const Vec3 clipped = Vec3TruncateLength(adjusted, GetMaxForce());
    const Vec3 newAcceleration = clipped * (1.0f / GetMass());
    // Read before SetSpeed changes it.
    const Vec3 velocity = GetVelocity();
    if (dt > 0.0f) {
        // The step's rate is 9 x dt kept within 0.15..0.4: dt 1/60 gives 0.15 and dt 0.05 gives
        // 0.4. A dt of 0 keeps the old acceleration.
        BlendVec3(Clamp(kSmoothingRate * dt, kSmoothingRateMin, kSmoothingRateMax), newAcceleration,
                  smoothedAcceleration);
    }
    const Vec3 newVelocity = Vec3TruncateLength(velocity + smoothedAcceleration * dt, GetMaxSpeed());
    SetSpeed(Vec3Length(newVelocity));
    SetPosition(GetPosition() + newVelocity * dt);
    RegenerateFrame(newVelocity, dt);
}

void SteerVehicle::RegenerateFrameBanked(const Vec3& newVelocity, float dt)
{
    // With no acceleration the target is straight up, so up settles back to (0, 1, 0).
    const Vec3 target = smoothedAcceleration * kBankAccelerationWeight + kBankUpBias;
    Vec3 u = GetUp();
    BlendVec3(kBankUpRate * dt, target, u);
    SetUp(Vec3Normalized(u));
    // At zero speed forward is kept, since there is no direction to take.
    if (GetSpeed() > 0.0f) {
        SetForward(newVelocity * (1.0f / GetSpeed()));
    }
}

float SteerVehicle::GetMass() const { return mass; }
float SteerVehicle::SetMass(float m) { return mass = m; }
float SteerVehicle::GetRadius() const { return radius; }
float SteerVehicle::SetRadius(float r) { return radius = r; }
Vec3 SteerVehicle::GetVelocity() const { return GetForward() * speed; }
float SteerVehicle::GetSpeed() const { return speed; }
float SteerVehicle::SetSpeed(float s) { return speed = s; }
float SteerVehicle::GetMaxForce() const { return maxForce; }
float SteerVehicle::SetMaxForce(float f) { return maxForce = f; }
float SteerVehicle::GetMaxSpeed() const { return maxSpeed; }
float SteerVehicle::SetMaxSpeed(float s) { return maxSpeed = s; }

void SteerVehicle::RegenerateFrame(const Vec3& newVelocity, float /*dt*/)
{
    if (GetSpeed() > 0.0f) {
        SetForward(newVelocity * (1.0f / GetSpeed()));
    }
}

Vec3 SteerVehicle::AdjustRawForce(const Vec3& force, float /*dt*/)
{
    const float limit = GetMaxSpeed() * kTurningSpeedFraction;
    // With a zero speed limit the range below would be 0/0.
    if (limit <= 0.0f || GetSpeed() > limit || force == Vec3{0.0f, 0.0f, 0.0f}) {
        return force;
    }
    const float range = GetSpeed() / limit;
    // Speed 0 gives cosine 1 (force turned fully onto forward), range 0.9 gives about 0.76, and
    // speed at the limit gives -1, which lets any force through.
    const float cosine = 1.0f - 2.0f * std::pow(range, kTurningExponent);
    return ClampToCone(force, cosine, GetForward());
}
