#pragma once
// The two constraints that shape a tentacle chain: segment length and bend angle.
#include "platform/d3dx9math.h"

// The point at `length` from `anchor` towards `target`. When the target lies on the anchor the
// direction is the opposite of `fallback`, or straight up when the fallback is zero too.
D3DXVECTOR3 KeepDistance(const D3DXVECTOR3& anchor, const D3DXVECTOR3& target, float length,
                         const D3DXVECTOR3& fallback);

// The next joint, with the segment joint -> next turned away from `back` until their angle is at
// least `limit` radians. A segment parallel to `back` cannot be turned and stays as it is.
D3DXVECTOR3 LimitBendAngle(const D3DXVECTOR3& joint, const D3DXVECTOR3& next, const D3DXVECTOR3& back,
                           float limit);
