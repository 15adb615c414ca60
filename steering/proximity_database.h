#pragma once
// Which objects lie within a radius of a point: a bin lattice over a box, and one token per
// object that remembers its bin.
#include "steering/bin_lattice.h"
#include "steering/neighbour_list.h"

class ProximityTokenBase {
public:
    virtual ~ProximityTokenBase() = default;
    virtual void MoveTo(const Vec3& position) = 0;
    virtual void CollectNeighbours(const Vec3& centre, float radius, NeighbourList& results) = 0;
};

class ProximityToken : public ProximityTokenBase {
public:
    ProximityToken(BinLattice* lattice, VehicleInterface* object);
    // Leaves its bin; must run before the database that made it is deleted.
    ~ProximityToken() override;
    ProximityToken(const ProximityToken&) = delete;
    ProximityToken& operator=(const ProximityToken&) = delete;

    void MoveTo(const Vec3& position) override;
    // Appends every object closer than radius to centre (this token's own included); the
    // caller empties the list.
    void CollectNeighbours(const Vec3& centre, float radius, NeighbourList& results) override;

private:
    LatticeProxy proxy{};
    BinLattice* lattice;
};

class ProximityDatabase {
public:
    // A lattice of the given size about centre; division counts are rounded half away from zero.
    ProximityDatabase(const Vec3& centre, const Vec3& size, const Vec3& divisions);
    ProximityDatabase(const ProximityDatabase&) = delete;
    ProximityDatabase& operator=(const ProximityDatabase&) = delete;

    // A token for object, in no bin until its first MoveTo. The caller owns it.
    virtual ProximityToken* CreateToken(VehicleInterface* object);
    // Every token of this database must be destroyed first.
    virtual ~ProximityDatabase();

private:
    BinLattice* lattice;
};
