#include "images.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "noise.h"

namespace images {
namespace {

using Field = std::function<double(int x, int y)>;

double Clamp(double v, double lo, double hi) { return std::min(hi, std::max(lo, v)); }

// Piecewise-linear curve through (x, y) knots, flat beyond both ends.
double Curve(const std::vector<std::pair<double, double>>& knots, double x) {
    if (x <= knots.front().first) return knots.front().second;
    for (size_t i = 1; i < knots.size(); ++i) {
        if (x <= knots[i].first) {
            const auto [x0, y0] = knots[i - 1];
            const auto [x1, y1] = knots[i];
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
    }
    return knots.back().second;
}

// How a field is brought to its mean: by adding a constant, or by a gain that keeps black black.
enum class Fit { Offset, Gain };

// A grey picture from a field: the offset or gain, found by bisection, brings the mean of the
// clamped levels to `mean`; the clamp gives the level range.
IndexedImage Grey(int w, int h, const Field& field, double lo, double hi, double mean, Fit fit = Fit::Offset) {
    std::vector<double> values(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) values[static_cast<size_t>(y) * w + x] = field(x, y);
    auto level = [&](double v, double k) { return std::round(Clamp(fit == Fit::Offset ? v + k : v * k, lo, hi)); };
    auto meanWith = [&](double k) {
        double sum = 0;
        for (double v : values) sum += level(v, k);
        return sum / static_cast<double>(values.size());
    };
    double a = fit == Fit::Offset ? -255 : 0, b = 255;
    for (int i = 0; i < 60; ++i) {
        const double m = (a + b) / 2;
        (meanWith(m) < mean ? a : b) = m;
    }
    IndexedImage image;
    image.width = w;
    image.height = h;
    for (int i = 0; i < 256; ++i) image.palette[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    image.indices.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        image.indices[i] = static_cast<uint8_t>(level(values[i], a));
    return image;
}

}  // namespace

IndexedImage StrandSprite() {
    // Mean colour of each 4-pixel ring, placed at the ring's middle radius; black from radius 64.
    static const Rgb rings[16] = {{252, 252, 252}, {237, 237, 237}, {219, 222, 225}, {170, 185, 224},
                                  {155, 163, 212}, {127, 127, 212}, {114, 127, 207}, {85, 125, 195},
                                  {66, 87, 171},   {42, 85, 162},   {42, 76, 127},   {42, 42, 102},
                                  {12, 42, 73},    {12, 30, 36},    {13, 13, 14},    {1, 1, 1}};
    auto channel = [&](double r, uint8_t Rgb::*c) {
        std::vector<std::pair<double, double>> knots{{0, rings[0].*c}};
        for (int k = 0; k < 16; ++k) knots.push_back({4.0 * k + 2, double(rings[k].*c)});
        knots.push_back({64, 0});
        return Curve(knots, r);
    };
    // Palette entry i is the colour at radius i / 4; entry 255 (radius 63.75 and beyond) is black.
    IndexedImage image;
    image.width = image.height = 128;
    for (int i = 0; i < 256; ++i) {
        const double r = i == 255 ? 64 : i / 4.0;
        image.palette[i] = {uint8_t(std::lround(channel(r, &Rgb::r))), uint8_t(std::lround(channel(r, &Rgb::g))),
                            uint8_t(std::lround(channel(r, &Rgb::b)))};
    }
    image.indices.resize(128 * 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const double r = std::hypot(x - 63.5, y - 63.5);
            image.indices[y * 128 + x] = static_cast<uint8_t>(std::min(255L, std::lround(r * 4)));
        }
    return image;
}

RgbImage BellImage() {
    const Rgb ground{11, 79, 139}, speck{66, 137, 198};
    Random random(113);
    RgbImage image;
    image.width = image.height = 256;
    image.pixels.resize(256 * 256);
    for (Rgb& p : image.pixels) p = random.Uniform() < 0.2 ? speck : ground;
    return image;
}

IndexedImage StripImage() {
    // Row means from the top: a bright second quarter, a dark band below the middle, brighter at the bottom.
    const std::vector<std::pair<double, double>> rows{{0, 160},   {56, 165},  {72, 202},  {120, 202},
                                                      {136, 165}, {146, 110}, {170, 110}, {182, 150},
                                                      {230, 175}, {255, 195}};
    const ValueNoise fibres(115), grain(1150);
    return Grey(128, 256, [&](int x, int y) {
        // Long in x, short in y: fibres running across the strip.
        const double n = fibres.Fractal(x / 40.0, y / 3.0, 4);
        const double g = grain.At(x / 2.0, y / 1.5);
        return Curve(rows, y) + 125 * n + 14 * g;
    }, 25, 255, 166);
}

IndexedImage RimImage() {
    // Column means: a bright band down columns 16-28 with soft shoulders.
    const std::vector<std::pair<double, double>> columns{{0, 130}, {12, 130}, {15.5, 214}, {28.5, 214},
                                                         {32, 130}, {63, 130}};
    const ValueNoise streaks(116), fine(1160);
    Random rowRandom(11600);
    std::vector<double> rowLevel(512);
    for (double& v : rowLevel) v = std::pow(rowRandom.Uniform() * 2 - 1, 3);  // mostly small, a few dark or bright rows
    return Grey(64, 512, [&](int x, int y) {
        const double along = streaks.At(x / 24.0, y * 0.9);
        return Curve(columns, x) + 135 * rowLevel[y] + 25 * along + 8 * fine.At(x / 2.0, y / 2.0);
    }, 12, 255, 160);
}

IndexedImage ParticleSprite() {
    // Brightness by distance from the centre: darker heart, even body, ~30 at the edges, black corners.
    const std::vector<std::pair<double, double>> envelope{{0, 52},  {9, 66},  {54, 66},
                                                          {64, 34}, {72, 26}, {80, 10}, {86, 0}};
    struct Puff {
        double x, y, radius, weight;
    };
    Random random(117);
    std::vector<Puff> cloud(70);
    for (Puff& p : cloud) {
        const double angle = random.Uniform() * 6.283185307179586, distance = 60 * std::sqrt(random.Uniform());
        p = {63.5 + distance * std::cos(angle), 63.5 + distance * std::sin(angle), 4 + 9 * random.Uniform(),
             0.25 + 0.75 * random.Uniform()};
    }
    // A few small, bright knots.
    for (int i = 0; i < 3; ++i) cloud[i].radius = 3, cloud[i].weight = 6;
    std::vector<double> puffs(128 * 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            for (const Puff& p : cloud) {
                const double dx = x - p.x, dy = y - p.y;
                puffs[y * 128 + x] += p.weight * std::exp(-(dx * dx + dy * dy) / (2 * p.radius * p.radius));
            }
    // The puffs vary the brightness around the envelope; each one-pixel ring keeps the envelope's mean.
    auto ring = [](int x, int y) { return static_cast<size_t>(std::hypot(x - 63.5, y - 63.5)); };
    std::vector<double> ringSum(92), ringCount(92);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) ringSum[ring(x, y)] += puffs[y * 128 + x], ringCount[ring(x, y)] += 1;
    return Grey(128, 128, [&](int x, int y) {
        const size_t k = ring(x, y);
        const double relative = puffs[y * 128 + x] * ringCount[k] / std::max(ringSum[k], 1e-9);
        return Curve(envelope, std::hypot(x - 63.5, y - 63.5)) * (0.15 + 0.85 * relative);
    }, 0, 216, 57, Fit::Gain);
}

}  // namespace images
