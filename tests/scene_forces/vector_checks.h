#pragma once
// Small checks on 3-vectors shared by the scene's tests.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3dx9math.h"

namespace scene_test {

inline void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline float Length(const D3DXVECTOR3& v) { return std::sqrt(D3DXVec3LengthSq(&v)); }

}  // namespace scene_test
