#include "scene/tentacle_constraints.h"

#include <cmath>

D3DXVECTOR3 KeepDistance(const D3DXVECTOR3& anchor, const D3DXVECTOR3& target, float length,
                         const D3DXVECTOR3& fallback) {
    const D3DXVECTOR3 d = target - anchor;
    const float distance = std::sqrt(D3DXVec3LengthSq(&d));
    D3DXVECTOR3 w;
    if (distance != 0.0f) {
        w = d / distance;  // as D3DXVec3Normalize, with the length already at hand
    } else if (D3DXVec3LengthSq(&fallback) != 0.0f) {
        D3DXVec3Normalize(&w, &fallback);
        w = -w;
    } else {
        w = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    }
    return target + w * (length - distance);
}

BendLimit::BendLimit(float radians) : angle(radians), cosine(std::cos(radians)), sine(std::sin(radians)) {}

// Turning the segment by (limit - angle) about a x back, away from back, leaves it at `limit`
// from back on its own side: that direction is built directly from the limit's cosine and sine.
// It matches the rotation within float rounding and needs neither asin nor a rotation matrix.
D3DXVECTOR3 LimitBendAngle(const D3DXVECTOR3& joint, const D3DXVECTOR3& next, const D3DXVECTOR3& back,
                           const BendLimit& limit) {
    const D3DXVECTOR3 a = next - joint;
    D3DXVECTOR3 c;
    D3DXVec3Cross(&c, &a, &back);
    const float crossSq = D3DXVec3LengthSq(&c);
    if (crossSq == 0.0f || limit.angle <= 0.0f) return joint + a;
    const float backSq = D3DXVec3LengthSq(&back);
    const float lengths = std::sqrt(D3DXVec3LengthSq(&a) * backSq);  // |a| |back|
    // The cosine of the angle between segment and back direction: larger than the limit's means
    // the angle is narrower than the limit.
    if (!(D3DXVec3Dot(&a, &back) > limit.cosine * lengths)) return joint + a;
    // side = back x (a x back) is the part of a perpendicular to back, scaled by |back|^2, and
    // |side| = |back| |c|. The bent segment keeps the length of a:
    // |a| (cos back / |back| + sin side / |side|), with |a| / |back| = lengths / |back|^2.
    D3DXVECTOR3 side;
    D3DXVec3Cross(&side, &back, &c);
    const float scale = lengths / backSq;
    return joint + back * (limit.cosine * scale) + side * (limit.sine * scale / std::sqrt(crossSq));
}
