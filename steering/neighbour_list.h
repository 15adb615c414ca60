#pragma once
// The list a neighbour query fills and the flocking behaviours read: vehicle pointers, in the
// order the proximity database reports them.
#include <vector>

class VehicleInterface;

using NeighbourList = std::vector<VehicleInterface*>;
