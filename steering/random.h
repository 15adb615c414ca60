#pragma once
// The program's one random-number generator, shared by every subsystem: the order in which
// they draw decides which numbers each receives. It is not the C library's generator, whose
// range and sequence may differ; the namespace keeps the two apart.
#include <cstdint>

#include "steering/vec3.h"

namespace steering {

// The single-precision value nearest 1/32767: a draw times it is a fraction in 0..1.
inline constexpr float kRandFraction = 1.0f / 32767.0f;

void srand(std::uint32_t seed);
// 0..32767.
int rand();

}  // namespace steering

// A point strictly inside the unit sphere, by rejection sampling (three draws a try).
Vec3 RandomInUnitSphere();
