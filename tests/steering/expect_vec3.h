/*
 * Gives gtest a vector check that passes when every component is within an absolute tolerance and
 * otherwise prints both vectors.
 */
#pragma once
#include <gtest/gtest.h>

#include "steering/vec3.h"

// Componentwise comparison within tolerance, reporting both vectors.
inline ::testing::AssertionResult Vec3Near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f)
{
    // The bound applies per axis, not to the distance.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}
