// The three flocking behaviours of every vehicle: separation, alignment and cohesion.
#include "steering/steer_vehicle.h"

namespace {

// The minimum neighbour distance, in vehicle radii: anything closer counts in every direction.
constexpr float kMinDistanceFactor = 3.0f;

// Below this squared distance two vehicles share a point and have no direction to push apart.
constexpr float kCoincidentDistanceSquared = 1e-12f;

}  // namespace

Vec3 SteerVehicleBase::SteerSeparation(float maxDistance, float cosine, const NeighbourList& neighbours) const
{
    const float minDistance = kMinDistanceFactor * GetRadius();
    Vec3 sum;
    int count = 0;
    for (const VehicleInterface* other : neighbours) {
        if (!IsNeighbour(*other, minDistance, maxDistance, cosine)) {
            continue;
        }
        const Vec3 offset = other->GetPosition() - GetPosition();
        const float distanceSquared = Vec3Dot(offset, offset);
        if (distanceSquared >= kCoincidentDistanceSquared) {
            sum += offset * (-1.0f / distanceSquared);
        }
        ++count;
    }
    return count == 0 ? Vec3{} : Vec3Normalized(sum / static_cast<float>(count));
}

Vec3 SteerVehicleBase::SteerAlignment(float maxDistance, float cosine, const NeighbourList& neighbours) const
{
    const float minDistance = kMinDistanceFactor * GetRadius();
    Vec3 sum;
    int count = 0;
    for (const VehicleInterface* other : neighbours) {
        if (IsNeighbour(*other, minDistance, maxDistance, cosine)) {
            sum += other->GetForward();
            ++count;
        }
    }
    return count == 0 ? Vec3{} : Vec3Normalized(sum / static_cast<float>(count) - GetForward());
}

Vec3 SteerVehicleBase::SteerCohesion(float maxDistance, float cosine, const NeighbourList& neighbours) const
{
    const float minDistance = kMinDistanceFactor * GetRadius();
    Vec3 sum;
    int count = 0;
    for (const VehicleInterface* other : neighbours) {
        if (IsNeighbour(*other, minDistance, maxDistance, cosine)) {
            sum += other->GetPosition();
            ++count;
        }
    }
    return count == 0 ? Vec3{} : Vec3Normalized(sum / static_cast<float>(count) - GetPosition());
}
