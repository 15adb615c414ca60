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
    // Taylor series to r^13, its remainder below 1e-17 on |r| <= ln2 / 2, summed in Estrin's
    // scheme: its short chains of dependent steps serve single points as well as batches.
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double p01 = 1.0 + r;
    const double p23 = 1.0 / 2 + r * (1.0 / 6);
    const double p45 = 1.0 / 24 + r * (1.0 / 120);
    const double p67 = 1.0 / 720 + r * (1.0 / 5040);
    const double p89 = 1.0 / 40320 + r * (1.0 / 362880);
    const double p1011 = 1.0 / 3628800 + r * (1.0 / 39916800);
    const double p1213 = 1.0 / 479001600 + r * (1.0 / 6227020800);
    const double low = (p01 + r2 * p23) + r4 * (p45 + r2 * p67);
    const double high = (p89 + r2 * p1011) + r4 * p1213;
    const double p = low + r8 * high;
    // 2^n: n + 1023 into the exponent field.
    const uint64_t exponent = (std::bit_cast<uint64_t>(shifted) + 1023) << 52;
    return p * std::bit_cast<double>(exponent);
}
