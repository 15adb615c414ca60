/*
 * Sorts proxies into a grid of bins over an axis-aligned box, so radius queries scan only nearby
 * bins. Each bin heads a doubly linked list, and one extra list takes every position outside the
 * box or NaN. A proxy records the address of the head it sits in, which is how UpdateProxy tells
 * whether it moved. A proxy must go through LatticeProxy::Init before its first UpdateProxy.
 * VisitWithinRadius scans the clamped bin range, plus the outside list when the query reaches past
 * the box.
 */
#include "steering/bin_lattice.h"

#include <cmath>
#include <cstddef>

namespace {

// The bin index of an inside coordinate. Rounding can put a point a hair below the upper face
// at index divisions, so the value is clamped, in floating point, before it is converted.
std::int32_t AxisIndex(float v, float origin, float size, std::int32_t divisions)
{
    // With origin 0, size 10 and 4 divisions, v = 7.5 gives f = 3.0 and index 3. A v just below 10
    // may round to f = 4.0 and is clamped back to 3. Truncation equals floor here, since inside
    // points give f ≥ 0.
    const float f = (v - origin) / size * static_cast<float>(divisions);
    const float last = static_cast<float>(divisions - 1);
    return static_cast<std::int32_t>(f < last ? f : last);
}

// The inclusive bin range of [centre - radius, centre + radius] on one axis, clamped to the
// lattice; tells whether the interval reaches beyond the box on either side.
bool AxisRange(float centre, float radius, float origin, float size, std::int32_t divisions, std::int32_t& lo,
               std::int32_t& hi)
{
    const float count = static_cast<float>(divisions);
    const float last = static_cast<float>(divisions - 1);
    float low = std::floor((centre - radius - origin) / size * count);
    float high = std::floor((centre + radius - origin) / size * count);
    // With origin 0, size 10 and 4 divisions, centre 1 and radius 2 give low = floor(-0.4) = -1,
    // so beyond is true and low clamps to 0; high = floor(1.2) = 1.
    const bool beyond = centre - radius < origin || centre + radius >= origin + size || low < 0.0f || high > last;
    low = low < 0.0f ? 0.0f : (low > last ? last : low);
    high = high < 0.0f ? 0.0f : (high > last ? last : high);
    lo = static_cast<std::int32_t>(low);
    hi = static_cast<std::int32_t>(high);
    return beyond;
}

void VisitList(const LatticeProxy* proxy, float cx, float cy, float cz, float radiusSquared, LatticeCallback callback,
               void* userData)
{
    for (; proxy != nullptr; proxy = proxy->next) {
        const float dx = cx - proxy->x;
        const float dy = cy - proxy->y;
        const float dz = cz - proxy->z;
        const float distanceSquared = dx * dx + dy * dy + dz * dz;
        // The test is strict, so a proxy exactly at the radius is skipped; the callback receives
        // the squared distance.
        if (distanceSquared < radiusSquared) {
            callback(proxy->object, distanceSquared, userData);
        }
    }
}

}  // namespace

BinLattice* BinLattice::Create(float originX, float originY, float originZ, float sizeX, float sizeY, float sizeZ,
                               std::int32_t divisionsX, std::int32_t divisionsY, std::int32_t divisionsZ)
{
    BinLattice* lattice = new BinLattice;
    Init(lattice, originX, originY, originZ, sizeX, sizeY, sizeZ, divisionsX, divisionsY, divisionsZ);
    return lattice;
}

void BinLattice::Init(BinLattice* lattice, float originX, float originY, float originZ, float sizeX, float sizeY,
                      float sizeZ, std::int32_t divisionsX, std::int32_t divisionsY, std::int32_t divisionsZ)
{
    lattice->origin = {originX, originY, originZ};
    lattice->size = {sizeX, sizeY, sizeZ};
    lattice->divisions = {divisionsX, divisionsY, divisionsZ};
    // The trailing () sets every head to null. Casting the first factor to size_t makes the whole
    // product size_t; for example, 4 × 4 × 4 divisions give 64 heads.
    lattice->bins = new LatticeProxy*[static_cast<std::size_t>(divisionsX) * divisionsY * divisionsZ]();
    lattice->outsideBin = nullptr;
}

void BinLattice::Destroy(BinLattice* lattice)
{
    delete[] lattice->bins;
    delete lattice;
}

LatticeProxy** BinLattice::BinFor(BinLattice* lattice, float x, float y, float z)
{
    const Vec3& o = lattice->origin;
    const Vec3& s = lattice->size;
    // Written so that NaN fails every test and lands outside.
    const bool inside = x >= o.x && y >= o.y && z >= o.z && x < o.x + s.x && y < o.y + s.y && z < o.z + s.z;
    if (!inside) {
        return &lattice->outsideBin;
    }
    const LatticeIndex3& d = lattice->divisions;
    const std::int32_t ix = AxisIndex(x, o.x, s.x, d.x);
    const std::int32_t iy = AxisIndex(y, o.y, s.y, d.y);
    const std::int32_t iz = AxisIndex(z, o.z, s.z, d.z);
    // The layout is x-major, the same order VisitBinRange reads.
    return &lattice->bins[(static_cast<std::size_t>(ix) * d.y + iy) * d.z + iz];
}

void BinLattice::UpdateProxy(BinLattice* lattice, LatticeProxy* proxy, float x, float y, float z)
{
    LatticeProxy** bin = BinFor(lattice, x, y, z);
    proxy->x = x;
    proxy->y = y;
    proxy->z = z;
    // The position is stored even when the bin stays the same; only a change of bin relinks the
    // proxy.
    if (bin == proxy->bin) {
        return;
    }
    // Unlink clears the links and the bin, and the proxy is then pushed onto the front of its new
    // list.
    LatticeProxy::Unlink(proxy);
    proxy->prev = nullptr;
    proxy->next = *bin;
    if (*bin != nullptr) {
        (*bin)->prev = proxy;
    }
    *bin = proxy;
    proxy->bin = bin;
}

void BinLattice::VisitWithinRadius(BinLattice* lattice, float centreX, float centreY, float centreZ, float radius,
                                   LatticeCallback callback, void* userData)
{
    const Vec3& o = lattice->origin;
    const Vec3& s = lattice->size;
    // A non-finite centre visits only the outside list, and there no callback runs: every squared
    // distance comes out infinite or NaN and fails the strict test. An infinite radius passes:
    // every axis clamps to its full range, and the outside list is visited too.
    const bool finite = std::isfinite(centreX) && std::isfinite(centreY) && std::isfinite(centreZ) &&
                        !std::isnan(radius);
    // Here the query's bounding box lies wholly beyond one face, so no bin can hold a proxy in
    // range.
    const bool misses = !finite || centreX + radius < o.x || centreY + radius < o.y || centreZ + radius < o.z ||
                        centreX - radius >= o.x + s.x || centreY - radius >= o.y + s.y ||
                        centreZ - radius >= o.z + s.z;
    if (misses) {
        VisitOutsideBin(lattice, centreX, centreY, centreZ, radius, callback, userData);
        return;
    }
    const LatticeIndex3& d = lattice->divisions;
    LatticeIndex3 lo;
    LatticeIndex3 hi;
    // Every axis is clamped, even once one has been found to reach outside.
    const bool beyondX = AxisRange(centreX, radius, o.x, s.x, d.x, lo.x, hi.x);
    const bool beyondY = AxisRange(centreY, radius, o.y, s.y, d.y, lo.y, hi.y);
    const bool beyondZ = AxisRange(centreZ, radius, o.z, s.z, d.z, lo.z, hi.z);
    // Proxies in the outside list are reported before those in the bins.
    if (beyondX || beyondY || beyondZ) {
        VisitOutsideBin(lattice, centreX, centreY, centreZ, radius, callback, userData);
    }
    VisitBinRange(lattice, centreX, centreY, centreZ, radius, callback, userData, lo.x, lo.y, lo.z, hi.x, hi.y, hi.z);
}

void BinLattice::VisitBinRange(BinLattice* lattice, float centreX, float centreY, float centreZ, float radius,
                               LatticeCallback callback, void* userData, std::int32_t minX, std::int32_t minY,
                               std::int32_t minZ, std::int32_t maxX, std::int32_t maxY, std::int32_t maxZ)
{
    const float radiusSquared = radius * radius;
    const LatticeIndex3& d = lattice->divisions;
    for (std::int32_t ix = minX; ix <= maxX; ++ix) {
        for (std::int32_t iy = minY; iy <= maxY; ++iy) {
            for (std::int32_t iz = minZ; iz <= maxZ; ++iz) {
                const LatticeProxy* head = lattice->bins[(static_cast<std::size_t>(ix) * d.y + iy) * d.z + iz];
                VisitList(head, centreX, centreY, centreZ, radiusSquared, callback, userData);
            }
        }
    }
}

void BinLattice::VisitOutsideBin(BinLattice* lattice, float centreX, float centreY, float centreZ, float radius,
                                 LatticeCallback callback, void* userData)
{
    // The outside list has no partition, so every proxy in it is distance-tested.
    VisitList(lattice->outsideBin, centreX, centreY, centreZ, radius * radius, callback, userData);
}

void LatticeProxy::Init(LatticeProxy* proxy, void* object)
{
    proxy->prev = nullptr;
    proxy->next = nullptr;
    proxy->bin = nullptr;
    // object is handed back unchanged to each callback.
    proxy->object = object;
}

void LatticeProxy::Unlink(LatticeProxy* proxy)
{
    // A proxy with no bin only has its links cleared.
    if (proxy->bin != nullptr) {
        // A proxy at the head of its list moves the head on to its successor.
        if (*proxy->bin == proxy) {
            *proxy->bin = proxy->next;
        }
        if (proxy->prev != nullptr) {
            proxy->prev->next = proxy->next;
        }
        if (proxy->next != nullptr) {
            proxy->next->prev = proxy->prev;
        }
    }
    proxy->prev = nullptr;
    proxy->next = nullptr;
    proxy->bin = nullptr;
}
