#pragma once
// A uniform lattice of axis-aligned bins over a box, each bin an intrusive list of proxies, plus
// one shared bin for everything outside the box. A plain record with free functions; the
// proximity database builds on it.
#include <cstdint>

#include "steering/vec3.h"

struct LatticeProxy;

struct LatticeIndex3 {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
};

// Called for each object found, with its squared distance from the query centre.
using LatticeCallback = void (*)(void* object, float distanceSquared, void* userData);

struct BinLattice {
    Vec3 origin;                // minimum corner of the box
    Vec3 size;                  // extent per axis, above 0
    LatticeIndex3 divisions;    // bins per axis, at least 1
    LatticeProxy** bins;        // list heads; bin (ix, iy, iz) is (ix * divisions.y + iy) * divisions.z + iz
    LatticeProxy* outsideBin;   // every object outside the box

    static BinLattice* Create(float originX, float originY, float originZ, float sizeX, float sizeY, float sizeZ,
                              std::int32_t divisionsX, std::int32_t divisionsY, std::int32_t divisionsZ);
    static void Init(BinLattice* lattice, float originX, float originY, float originZ, float sizeX, float sizeY,
                     float sizeZ, std::int32_t divisionsX, std::int32_t divisionsY, std::int32_t divisionsZ);
    // Frees the bin heads and the record; the proxies are not touched.
    static void Destroy(BinLattice* lattice);

    // The list head of the point's bin. The box is closed at the origin and open at origin + size;
    // points beyond it, and points that are not finite, belong to the outside bin.
    static LatticeProxy** BinFor(BinLattice* lattice, float x, float y, float z);
    // Stores the position; relinks the proxy at the head of its new bin only when the bin changes.
    static void UpdateProxy(BinLattice* lattice, LatticeProxy* proxy, float x, float y, float z);

    // Reports every proxy strictly closer than radius to the centre: the outside bin first when
    // the query box reaches beyond the lattice, then the bins with x slowest and z fastest.
    static void VisitWithinRadius(BinLattice* lattice, float centreX, float centreY, float centreZ, float radius,
                                  LatticeCallback callback, void* userData);
    // The same test over the bins of an inclusive index box.
    static void VisitBinRange(BinLattice* lattice, float centreX, float centreY, float centreZ, float radius,
                              LatticeCallback callback, void* userData, std::int32_t minX, std::int32_t minY,
                              std::int32_t minZ, std::int32_t maxX, std::int32_t maxY, std::int32_t maxZ);
    static void VisitOutsideBin(BinLattice* lattice, float centreX, float centreY, float centreZ, float radius,
                                LatticeCallback callback, void* userData);
};

// A node of a bin's list; it lives inside its owner (the proximity token).
struct LatticeProxy {
    LatticeProxy* prev;   // null at the head
    LatticeProxy* next;   // null at the tail
    LatticeProxy** bin;   // the head whose list holds the proxy; null while in no list
    void* object;         // the client's object, opaque here
    float x;              // the position last given to UpdateProxy
    float y;
    float z;

    // Unlinked, holding object; the position is left as it was.
    static void Init(LatticeProxy* proxy, void* object);
    static void Unlink(LatticeProxy* proxy);
};
