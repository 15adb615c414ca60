#pragma once
// The two constraints that shape a tentacle chain: segment length and bend angle.
#include "platform/d3dx9math.h"

// The point at `length` from `anchor` towards `target`. When the target lies on the anchor the
// direction is the opposite of `fallback`, or straight up when the fallback is zero too.
D3DXVECTOR3 KeepDistance(const D3DXVECTOR3& anchor, const D3DXVECTOR3& target, float length,
                         const D3DXVECTOR3& fallback);

// The smallest angle allowed between a segment and its back direction, in radians (0..pi), with
// its cosine and sine: a chain keeps them for every joint, so bending needs no trigonometry.
struct BendLimit {
    explicit BendLimit(float radians);
    float angle;
    float cosine;
    float sine;
};

// The next joint, with the segment joint -> next turned away from `back`, in the plane of the two,
// until their angle is `limit`; a segment already at or beyond it is left as it is. A segment
// parallel to `back` has no plane to turn in and stays as it is too.
D3DXVECTOR3 LimitBendAngle(const D3DXVECTOR3& joint, const D3DXVECTOR3& next, const D3DXVECTOR3& back,
                           const BendLimit& limit);
inline D3DXVECTOR3 LimitBendAngle(const D3DXVECTOR3& joint, const D3DXVECTOR3& next, const D3DXVECTOR3& back,
                                  float limit) {
    return LimitBendAngle(joint, next, back, BendLimit(limit));
}
