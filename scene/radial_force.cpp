#include "scene/radial_force.h"

#include <cmath>

D3DXVECTOR3 RadialForce::ForceAt(const D3DXVECTOR3& point) const {
    D3DXVECTOR3 d = point - centre;
    const float r = D3DXVec3Length(&d);
    D3DXVec3Normalize(&d, &d);  // the zero vector at the centre
    // The fall-off is evaluated in double and only the factor is stored as float.
    const float factor = static_cast<float>(static_cast<double>(r * strength) / std::exp(0.025 * r));
    return d * factor;
}
