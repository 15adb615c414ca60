/*
 * A 32-bit linear congruential generator whose single state every draw advances, plus a rejection
 * sampler built on it.
 */
#include "steering/random.h"

namespace steering {

namespace {
std::uint32_t state = 1;
}  // namespace

void srand(std::uint32_t seed) { state = seed; }

int rand()
{
    state = state * 214013u + 2531011u;
    // Wraps modulo 2^32 and returns bits 16..30 of the state.
    return static_cast<int>((state >> 16) & 32767u);
}

}  // namespace steering

namespace {
float SignedFraction(int draw) { return static_cast<float>(draw) * steering::kRandFraction * 2.0f - 1.0f; }
}  // namespace

Vec3 RandomInUnitSphere()
{
    for (;;) {
        const float a = SignedFraction(steering::rand());
        const float b = SignedFraction(steering::rand());
        const float c = SignedFraction(steering::rand());
        // The first draw becomes y and the second x.
        const Vec3 candidate{b, a, c};
        if (Vec3Length(candidate) < 1.0f) {
            return candidate;
        }
    }
}
