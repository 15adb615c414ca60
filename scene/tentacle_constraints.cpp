#include "scene/tentacle_constraints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

D3DXVECTOR3 KeepDistance(const D3DXVECTOR3& anchor, const D3DXVECTOR3& target, float length,
                         const D3DXVECTOR3& fallback) {
    const D3DXVECTOR3 d = target - anchor;
    const float distance = D3DXVec3Length(&d);
    D3DXVECTOR3 w;
    if (distance != 0.0f) {
        D3DXVec3Normalize(&w, &d);
    } else if (D3DXVec3Length(&fallback) != 0.0f) {
        D3DXVec3Normalize(&w, &fallback);
        w = -w;
    } else {
        w = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    }
    return target + w * (length - distance);
}

D3DXVECTOR3 LimitBendAngle(const D3DXVECTOR3& joint, const D3DXVECTOR3& next, const D3DXVECTOR3& back,
                           float limit) {
    const D3DXVECTOR3 a = next - joint;
    D3DXVECTOR3 c;
    D3DXVec3Cross(&c, &a, &back);
    const float crossLength = D3DXVec3Length(&c);
    const float lengths = D3DXVec3Length(&a) * D3DXVec3Length(&back);
    // Rounding can lift the ratio a hair above 1, where asin has no value.
    const float ratio = lengths != 0.0f ? std::min(crossLength / lengths, 1.0f) : 0.0f;
    double theta = std::asin(static_cast<double>(ratio));
    if (D3DXVec3Dot(&a, &back) < 0.0f) theta = std::numbers::pi - theta;
    const double turn = theta < limit ? limit - theta : 0.0;
    if (crossLength == 0.0f || turn == 0.0) return joint + a;  // what the identity rotation gives
    // A positive angle about a x back turns a towards back, so the negative one turns it away.
    D3DXMATRIX rotation;
    D3DXMatrixRotationAxis(&rotation, &c, static_cast<float>(-turn));
    D3DXVECTOR4 turned;
    D3DXVec3Transform(&turned, &a, &rotation);
    return joint + D3DXVECTOR3(turned.x, turned.y, turned.z);
}
