/*
 * Tests the lattice that sorts steering objects into a grid of bins plus one outside bin, and
 * reports to a callback those within a radius of a point. Place initialises a fixture proxy on
 * first use and moves it with UpdateProxy; Query runs VisitWithinRadius with Record, which appends
 * each visit so the order of visits can be compared. The tests cover which bin a point falls in,
 * including faces, NaN, infinities and rounding, the last-in-first-out order inside a bin, the
 * exclusive radius, and when the outside bin is visited. TearDown unlinks every proxy before the
 * lattice is destroyed.
 */
#include "steering/bin_lattice.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Found {
    void* object;
    float distanceSquared;
};

// Appends each visit to the vector passed as userData, keeping the order the lattice visits in.
void Record(void* object, float distanceSquared, void* userData)
{
    static_cast<std::vector<Found>*>(userData)->push_back({object, distanceSquared});
}

// The flock's lattice: origin (-110, -110, -110), size 220, 10 bins of 22 per axis.
class FlockLattice : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (LatticeProxy& p : proxies) {
            // Unlinks each of the eight proxies, including ones never placed or already unlinked,
            // before the lattice is destroyed.
            LatticeProxy::Unlink(&p);
        }
        BinLattice::Destroy(lattice);
    }

    // Bins are stored x-major: bin (5, 5, 5) is at index (5 * 10 + 5) * 10 + 5 = 555.
    LatticeProxy** Bin(int ix, int iy, int iz) { return &lattice->bins[(ix * 10 + iy) * 10 + iz]; }

    // Proxy i carries object i + 1, so objects are easy to tell apart.
    LatticeProxy* Place(int i, float x, float y, float z)
    {
        LatticeProxy* p = &proxies[i];
        // The proxies start zeroed, so a null object marks one that has never been initialised;
        // later calls only move it.
        if (p->object == nullptr) {
            LatticeProxy::Init(p, Object(i));
        }
        BinLattice::UpdateProxy(lattice, p, x, y, z);
        return p;
    }
    static void* Object(int i) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(i + 1)); }

    std::vector<void*> Query(float x, float y, float z, float r)
    {
        std::vector<Found> found;
        BinLattice::VisitWithinRadius(lattice, x, y, z, r, Record, &found);
        std::vector<void*> objects;
        for (const Found& f : found) {
            objects.push_back(f.object);
        }
        return objects;
    }

    BinLattice* lattice = BinLattice::Create(-110, -110, -110, 220, 220, 220, 10, 10, 10);
    LatticeProxy proxies[8] = {};
};

TEST_F(FlockLattice, BinsOfPoints)
{
    struct Case {
        float x, y, z;
        int ix, iy, iz;  // -1: the outside bin
    };
    // The largest float below the upper face at 110 must land in bin 9, while 110 itself is
    // outside; for example -110 gives bin 0 and 109.9 gives 219.9 / 22 = 9.995, bin 9.
    const float belowUpperFace = std::nextafter(110.0f, 0.0f);
    const Case cases[] = {
        {0, 0, 0, 5, 5, 5},
        {-110, 0, 109.9f, 0, 5, 9},
        {-110, -110, -110, 0, 0, 0},
        {belowUpperFace, belowUpperFace, belowUpperFace, 9, 9, 9},
        {0, 110, 0, -1, 0, 0},
        {110, 0, 0, -1, 0, 0},
        {0, 0, std::nextafter(-110.0f, -200.0f), -1, 0, 0},
        {kNaN, 0, 0, -1, 0, 0},
        {0, kInf, 0, -1, 0, 0},
        {0, 0, -kInf, -1, 0, 0},
        {1e30f, 0, 0, -1, 0, 0},
        {-1e30f, -1e30f, -1e30f, -1, 0, 0},
    };
    for (const Case& c : cases) {
        LatticeProxy** expected = c.ix < 0 ? &lattice->outsideBin : Bin(c.ix, c.iy, c.iz);
        EXPECT_EQ(BinLattice::BinFor(lattice, c.x, c.y, c.z), expected) << c.x << ", " << c.y << ", " << c.z;
    }
}

// With size 0.3 and 7 divisions, the expected bin is still the last, index 6 on each axis.
TEST(BinLattice, UpperFaceRoundingStaysInTheLastBin)
{
    // (x - origin) / size * divisions rounds up to divisions for points a hair below the face.
    BinLattice* lattice = BinLattice::Create(0, 0, 0, 0.3f, 0.3f, 0.3f, 7, 7, 7);
    const float x = std::nextafter(0.3f, 0.0f);
    LatticeProxy** bin = BinLattice::BinFor(lattice, x, x, x);
    EXPECT_EQ(bin, &lattice->bins[(6 * 7 + 6) * 7 + 6]);
    BinLattice::Destroy(lattice);
}

TEST_F(FlockLattice, OrderInsideABin)
{
    // All three points fall in bin (5, 5, 5): (1 + 110) / 22 = 5.05 and (3 + 110) / 22 = 5.14.
    Place(0, 1, 1, 1);
    Place(1, 2, 2, 2);
    Place(2, 3, 3, 3);
    EXPECT_EQ(Query(2, 2, 2, 10), (std::vector<void*>{Object(2), Object(1), Object(0)})) << "last in, first out";

    Place(1, 4, 4, 4);  // same bin: keeps its place
    EXPECT_EQ(Query(2, 2, 2, 10), (std::vector<void*>{Object(2), Object(1), Object(0)}));
    EXPECT_EQ(proxies[1].x, 4.0f);

    // (30 + 110) / 22 = 6.36 puts x in bin 6, so the proxy leaves its bin and goes in at the head
    // when it returns.
    Place(0, 30, 1, 1);  // away and back: now at the head
    Place(0, 1, 1, 1);
    EXPECT_EQ(Query(2, 2, 2, 10), (std::vector<void*>{Object(0), Object(2), Object(1)}));

    LatticeProxy::Unlink(&proxies[2]);  // from the middle
    EXPECT_EQ(Query(2, 2, 2, 10), (std::vector<void*>{Object(0), Object(1)}));
    EXPECT_EQ(proxies[2].bin, nullptr);
    LatticeProxy::Unlink(&proxies[2]);  // unlinked already: nothing changes
    EXPECT_EQ(Query(2, 2, 2, 10), (std::vector<void*>{Object(0), Object(1)}));
}

TEST_F(FlockLattice, RadiusIsExclusiveAndReportsSquaredDistance)
{
    Place(0, 0, 0, 0);
    // The point (3, 4, 0) is exactly 5 away, squared distance 25, so it is reported only when the
    // radius exceeds 5.
    Place(1, 3, 4, 0);
    std::vector<Found> found;
    BinLattice::VisitWithinRadius(lattice, 0, 0, 0, 5, Record, &found);
    ASSERT_EQ(found.size(), 1u) << "exactly the radius away is not reported";
    EXPECT_EQ(found[0].object, Object(0));
    EXPECT_EQ(found[0].distanceSquared, 0.0f);

    found.clear();
    BinLattice::VisitWithinRadius(lattice, 0, 0, 0, 5.001f, Record, &found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].object, Object(1));
    EXPECT_FLOAT_EQ(found[0].distanceSquared, 25.0f);

    EXPECT_TRUE(Query(0, 0, 0, 0).empty()) << "radius 0 reports nothing";
}

TEST_F(FlockLattice, OutsideBinComesFirstWhenTheQueryReachesBeyond)
{
    Place(0, 100, 0, 0);   // in the lattice
    Place(1, 115, 0, 0);   // outside, beyond the upper x face
    Place(2, -115, 0, 0);  // outside, below the origin
    // The box 80..120 passes the face at 110, so the outside bin is visited first; the object at
    // -115 is 215 away and is not reported.
    EXPECT_EQ(Query(100, 0, 0, 20), (std::vector<void*>{Object(1), Object(0)}));
    // The box 114..286 misses the lattice, yet the object at 115 is 85 away, within the radius of
    // 86.
    EXPECT_EQ(Query(200, 0, 0, 86), (std::vector<void*>{Object(1)})) << "box misses the lattice";
    EXPECT_TRUE(Query(0, 0, 0, 30).empty());
}

TEST_F(FlockLattice, QueriesReachTheSliverBelowTheOrigin)
{
    // Boxes reaching less than one bin width below the origin still look outside.
    Place(0, -115, 0, 0);
    Place(1, -100, 0, 0);
    EXPECT_EQ(Query(-100, 0, 0, 30), (std::vector<void*>{Object(0), Object(1)}));
    EXPECT_EQ(Query(-105, 0, 0, 30), (std::vector<void*>{Object(0), Object(1)}));
    EXPECT_EQ(Query(0, -100, 0, 30), std::vector<void*>{}) << "the sliver on another axis";
    // The box for radius 12 reaches y -112, only 2 below the origin and less than a bin width of
    // 22, and still finds the point at y -111.
    Place(2, 0, -111, 0);
    EXPECT_EQ(Query(0, -100, 0, 12), (std::vector<void*>{Object(2)}));
}

TEST_F(FlockLattice, BadValuesStayInsideTheBins)
{
    Place(0, 0, 0, 0);
    Place(1, kNaN, 0, 0);
    Place(2, 0, -kInf, 0);
    EXPECT_EQ(proxies[1].bin, &lattice->outsideBin);
    EXPECT_EQ(proxies[2].bin, &lattice->outsideBin);
    // The objects at NaN and at minus infinity are never reported, even for an infinite radius or
    // one whose square exceeds the float range.
    EXPECT_EQ(Query(0, 0, 0, kInf), (std::vector<void*>{Object(0)}));
    EXPECT_EQ(Query(0, 0, 0, 1e30f), (std::vector<void*>{Object(0)}));
    EXPECT_EQ(Query(1e30f, -1e30f, 0, 1e30f), std::vector<void*>{});
    EXPECT_TRUE(Query(kNaN, 0, 0, 10).empty());
    EXPECT_TRUE(Query(0, 0, 0, kNaN).empty());
    EXPECT_TRUE(Query(kInf, 0, 0, 10).empty());
    EXPECT_TRUE(Query(0, 0, 0, -kInf).empty());
}

}  // namespace
