#include "scene/vortex_force.h"

#include <algorithm>
#include <cmath>

#include "scene/force_exp.h"

// Magnitude dist^2 e^(-0.2 dist) along the unit tangent (axis direction x offset from the axis),
// zero on the axis. With the axis along z the offset from the axis is the (x, y) part of the offset
// from the axis point, and the tangent is (0, 0, 1) x (dx, dy, 0) = (-dy, dx, 0), of length dist.
// The points go in blocks so that the exponentials of a block are evaluated side by side.
void VortexForce::AddForcesAt(std::span<const D3DXVECTOR3> points, std::span<D3DXVECTOR3> sums) const {
    constexpr size_t kBlock = 64;
    float dx[kBlock];
    float dy[kBlock];
    float dist[kBlock];
    double fallOff[kBlock];
    for (size_t base = 0; base < points.size(); base += kBlock) {
        const size_t n = std::min(kBlock, points.size() - base);
        for (size_t k = 0; k < n; ++k) {
            dx[k] = points[base + k].x - axisPoint.x;
            dy[k] = points[base + k].y - axisPoint.y;
            dist[k] = std::sqrt(dx[k] * dx[k] + dy[k] * dy[k]);
        }
        for (size_t k = 0; k < n; ++k) fallOff[k] = ExpOfNonPositive(-0.2 * dist[k]);
        for (size_t k = 0; k < n; ++k) {
            // The fall-off is in double; only the factor is stored as float.
            const float factor = static_cast<float>(static_cast<double>(strength * dist[k] * dist[k]) * fallOff[k]);
            const float toUnit = dist[k] > 0.0f ? 1.0f / dist[k] : 0.0f;  // no direction on the axis
            sums[base + k].x += -dy[k] * toUnit * factor;
            sums[base + k].y += dx[k] * toUnit * factor;
        }
    }
}
