#include "scene/uniform_force.h"

D3DXVECTOR3 UniformForce::ForceAt(const D3DXVECTOR3&) const {
    return direction * strength;
}
