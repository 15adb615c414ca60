/*
 * Wraps the bin lattice behind tokens. Each token embeds a lattice proxy for one vehicle: MoveTo
 * relinks it by position, and CollectNeighbours appends the vehicles the lattice reports within a
 * radius. The database only creates the lattice and finally destroys it.
 */
#include "steering/proximity_database.h"

#include <cmath>

namespace {

std::int32_t RoundHalfAwayFromZero(float v)
{
    // Examples: 10.0 gives 10, 2.5 gives 3 and -2.5 gives -3.
    return static_cast<std::int32_t>(v >= 0.0f ? std::floor(v + 0.5f) : -std::floor(0.5f - v));
}

void CollectNeighbourCallback(void* object, float /*distanceSquared*/, void* userData)
{
    // The distance is dropped, and vehicles land in the lattice's visit order.
    static_cast<NeighbourList*>(userData)->push_back(static_cast<VehicleInterface*>(object));
}

}  // namespace

ProximityToken::ProximityToken(BinLattice* lattice, VehicleInterface* object) : lattice(lattice)
{
    LatticeProxy::Init(&proxy, object);
}

ProximityToken::~ProximityToken() { LatticeProxy::Unlink(&proxy); }

void ProximityToken::MoveTo(const Vec3& position)
{
    BinLattice::UpdateProxy(lattice, &proxy, position.x, position.y, position.z);
}

void ProximityToken::CollectNeighbours(const Vec3& centre, float radius, NeighbourList& results)
{
    BinLattice::VisitWithinRadius(lattice, centre.x, centre.y, centre.z, radius, CollectNeighbourCallback, &results);
}

// A centre of 0 and a size of 220 give an origin of -110 on each axis.
ProximityDatabase::ProximityDatabase(const Vec3& centre, const Vec3& size, const Vec3& divisions)
    : lattice(BinLattice::Create(centre.x - 0.5f * size.x, centre.y - 0.5f * size.y, centre.z - 0.5f * size.z,
                                 size.x, size.y, size.z, RoundHalfAwayFromZero(divisions.x),
                                 RoundHalfAwayFromZero(divisions.y), RoundHalfAwayFromZero(divisions.z)))
{
}

ProximityToken* ProximityDatabase::CreateToken(VehicleInterface* object) { return new ProximityToken(lattice, object); }

ProximityDatabase::~ProximityDatabase()
{
    BinLattice::Destroy(lattice);
    lattice = nullptr;
}
