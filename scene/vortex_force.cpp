#include "scene/vortex_force.h"

#include <cmath>

D3DXVECTOR3 VortexForce::ForceAt(const D3DXVECTOR3& point) const {
    const D3DXVECTOR3 lineStart = axisPoint;
    const D3DXVECTOR3 lineEnd = axisDirection + axisPoint;
    const D3DXVECTOR3& lineDirection = axisDirection;
    const D3DXVECTOR3 fromStart = point - lineStart;
    const float t = D3DXVec3Dot(&fromStart, &lineDirection) / D3DXVec3Dot(&lineDirection, &lineDirection);
    const D3DXVECTOR3 nearest = lineStart * (1.0f - t) + lineEnd * t;
    const D3DXVECTOR3 q = point - nearest;
    const float dist = D3DXVec3Length(&q);
    D3DXVECTOR3 tangent;
    D3DXVec3Cross(&tangent, &lineDirection, &q);
    D3DXVec3Normalize(&tangent, &tangent);  // the zero vector on the axis
    const float factor =
        static_cast<float>(static_cast<double>(strength * dist * dist) / std::exp(0.2 * dist));
    return tangent * factor;
}
