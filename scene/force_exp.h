#pragma once
// e^x in double precision for x <= 0, the fall-off of the force fields. Unlike std::exp it has no
// branch and no call, so the fields' loops over a batch of points run it on several lanes at once.
// Accurate to a few units in the last place of a double: far below the float the forces are
// stored in.
#include <algorithm>
#include <bit>
#include <cstdint>

inline double ExpOfNonPositive(double x) {
    // Below this e^x is no longer a normal double; every force built on it is 0 as a float.
    x = std::max(x, -708.0);
    // x = n ln2 + r with |r| <= ln2 / 2: adding 1.5 * 2^52 rounds x / ln2 to the integer n and
    // leaves n in the low bits of the sum.
    constexpr double kRound = 0x1.8p52;
    const double shifted = x * 0x1.71547652b82fep0 + kRound;  // x / ln2
    const double n = shifted - kRound;
    const double r = (x - n * 0x1.62e42fefa3800p-1) - n * 0x1.ef35793c76730p-45;  // ln2 in two parts
    // Taylor series to r^13: its remainder is below 1e-17 on |r| <= ln2 / 2.
    double p = 1.0 / 6227020800.0;
    p = p * r + 1.0 / 479001600.0;
    p = p * r + 1.0 / 39916800.0;
    p = p * r + 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    // 2^n: n + 1023 into the exponent field.
    const uint64_t exponent = (std::bit_cast<uint64_t>(shifted) + 1023) << 52;
    return p * std::bit_cast<double>(exponent);
}
