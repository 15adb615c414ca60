#pragma once
// Deterministic noise for the generated images: the same bytes on every build and machine.
#include <cmath>
#include <cstdint>

namespace images {

// splitmix64: a small, well-mixed generator; the seed fixes the picture.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)

private:
    uint64_t state_;
};

// Value noise in [-1, 1]: random values on an integer lattice, smoothly interpolated.
class ValueNoise {
public:
    explicit ValueNoise(uint64_t seed) : seed_(seed) {}
    double At(double x, double y) const {
        const double fx = std::floor(x), fy = std::floor(y);
        const auto ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
        const double tx = Smooth(x - fx), ty = Smooth(y - fy);
        const double a = Lattice(ix, iy), b = Lattice(ix + 1, iy);
        const double c = Lattice(ix, iy + 1), d = Lattice(ix + 1, iy + 1);
        return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
    }
    // Octaves of halving amplitude and doubling frequency, normalised back to about [-1, 1].
    double Fractal(double x, double y, int octaves) const {
        double sum = 0, amplitude = 1, total = 0;
        for (int i = 0; i < octaves; ++i) {
            sum += amplitude * At(x, y);
            total += amplitude;
            amplitude *= 0.5;
            x *= 2;
            y *= 2;
        }
        return sum / total;
    }

private:
    static double Smooth(double t) { return t * t * (3 - 2 * t); }
    double Lattice(int64_t x, int64_t y) const {
        Random r(seed_ ^ (static_cast<uint64_t>(x) * 0x8da6b343ull) ^ (static_cast<uint64_t>(y) * 0xd8163841ull));
        return r.Uniform() * 2 - 1;
    }
    uint64_t seed_;
};

}  // namespace images
