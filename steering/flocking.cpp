// The three flocking behaviours of every vehicle: separation, alignment and cohesion.
#include "steering/steer_vehicle.h"

namespace {

// The minimum neighbour distance, in vehicle radii: anything closer counts in every direction.
constexpr float kMinDistanceFactor = 3.0f;

// Below this squared distance two vehicles share a point and have no direction to push apart.
constexpr float kCoincidentDistanceSquared = 1e-12f;

// The mean of what the counted neighbours give, less the vehicle's own value, normalised; zero
// when none counts.
template <class Contribution>
Vec3 SteerTowardMean(const SteerVehicleBase& self, float maxDistance, float cosine, const NeighbourList& neighbours,
                     const Vec3& own, Contribution contribution)
{
    const float minDistance = kMinDistanceFactor * self.GetRadius();
    Vec3 sum;
    int count = 0;
    for (const VehicleInterface* other : neighbours) {
        if (self.IsNeighbour(*other, minDistance, maxDistance, cosine)) {
            sum += contribution(*other);
            ++count;
        }
    }
    return count == 0 ? Vec3{} : Vec3Normalized(sum / static_cast<float>(count) - own);
}

}  // namespace

Vec3 SteerVehicleBase::SteerSeparation(float maxDistance, float cosine, const NeighbourList& neighbours) const
{
    // A push away whose length falls off as 1 / distance.
    return SteerTowardMean(*this, maxDistance, cosine, neighbours, {}, [this](const VehicleInterface& other) {
        const Vec3 offset = other.GetPosition() - GetPosition();
        const float distanceSquared = Vec3Dot(offset, offset);
        return distanceSquared < kCoincidentDistanceSquared ? Vec3{} : offset * (-1.0f / distanceSquared);
    });
}

Vec3 SteerVehicleBase::SteerAlignment(float maxDistance, float cosine, const NeighbourList& neighbours) const
{
    return SteerTowardMean(*this, maxDistance, cosine, neighbours, GetForward(),
                           [](const VehicleInterface& other) { return other.GetForward(); });
}

Vec3 SteerVehicleBase::SteerCohesion(float maxDistance, float cosine, const NeighbourList& neighbours) const
{
    return SteerTowardMean(*this, maxDistance, cosine, neighbours, GetPosition(),
                           [](const VehicleInterface& other) { return other.GetPosition(); });
}
