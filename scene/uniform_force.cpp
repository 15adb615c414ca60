/*
 * Adds direction times strength to each sum whatever the point; by default that is (0, 0, -2).
 */
#include "scene/uniform_force.h"

void UniformForce::AddForcesAt(std::span<const D3DXVECTOR3> points, std::span<D3DXVECTOR3> sums) const {
    const D3DXVECTOR3 force = direction * strength;
    for (size_t i = 0; i < points.size(); ++i) sums[i] += force;
}
