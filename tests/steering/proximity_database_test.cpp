/*
 * Tests the lattice that reports which registered objects lie within a radius of a point. Each
 * object gets a token from CreateToken. MoveTo files the token in a cell, CollectNeighbours
 * appends the objects near a point, and deleting a token removes it.
 */
#include "steering/proximity_database.h"

#include <gtest/gtest.h>

#include "steering/steer_vehicle.h"

namespace {

TEST(ProximityDatabase, TokensRegisterOnTheirFirstMove)
{
    ProximityDatabase database({0, 0, 0}, {220, 220, 220}, {10, 10, 10});
    SteerVehicle a;
    SteerVehicle b;
    ProximityToken* ta = database.CreateToken(&a);
    ProximityToken* tb = database.CreateToken(&b);

    NeighbourList found{&b};
    ta->CollectNeighbours({0, 0, 0}, 1000, found);
    EXPECT_EQ(found, NeighbourList{&b}) << "a token never moved is never reported; the list is appended to";

    ta->MoveTo({1, 0, 0});
    // With the lattice spanning -110 to 110, x = -109 falls in the first cell.
    tb->MoveTo({-109, 0, 0});
    found.clear();
    // Radius 2 around the origin reaches a at distance 1 but not b at 109.
    tb->CollectNeighbours({0, 0, 0}, 2, found);
    EXPECT_EQ(found, NeighbourList{&a});
    found.clear();
    // b is 9 from (-100, 0, 0), within the radius of 10.
    tb->CollectNeighbours({-100, 0, 0}, 10, found);
    EXPECT_EQ(found, NeighbourList{&b}) << "the lattice origin sits at centre - size / 2";

    // The deleted token no longer appears, even with a radius covering the whole lattice.
    delete ta;
    found.clear();
    tb->CollectNeighbours({0, 0, 0}, 1000, found);
    EXPECT_EQ(found, NeighbourList{&b});
    delete tb;

    ProximityToken* unused = database.CreateToken(&a);
    delete unused;  // never linked: changes no list
}

TEST(ProximityDatabase, DivisionCountsRoundHalfAwayFromZero)
{
    // 1.5 bins along x become 2, so the object entered first is still reported first: its bin
    // comes first. 0.5 becomes 1 on the other axes (0 bins would index nothing).
    ProximityDatabase database({50, 50, 50}, {100, 100, 100}, {1.5f, 0.5f, 0.5f});
    SteerVehicle a;
    SteerVehicle b;
    ProximityToken* ta = database.CreateToken(&a);
    ProximityToken* tb = database.CreateToken(&b);
    // The lattice spans 0 to 100 in two x bins split at 50, so a lands in the first bin and b in
    // the second.
    ta->MoveTo({49, 50, 50});
    tb->MoveTo({51, 50, 50});
    NeighbourList found;
    ta->CollectNeighbours({50, 50, 50}, 2, found);
    EXPECT_EQ(found, (NeighbourList{&a, &b}));
    delete ta;
    delete tb;
}

}  // namespace
