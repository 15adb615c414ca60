#include "scene/radial_force.h"

#include <algorithm>
#include <cmath>

#include "scene/force_exp.h"

// Magnitude r e^(-0.025 r) along the unit offset from the centre, zero at the centre. The points go
// in blocks so that the exponentials of a block are evaluated side by side.
void RadialForce::AddForcesAt(std::span<const D3DXVECTOR3> points, std::span<D3DXVECTOR3> sums) const {
    constexpr size_t kBlock = 64;
    float r[kBlock];
    double fallOff[kBlock];
    for (size_t base = 0; base < points.size(); base += kBlock) {
        const size_t n = std::min(kBlock, points.size() - base);
        for (size_t k = 0; k < n; ++k) {
            const D3DXVECTOR3 d = points[base + k] - centre;
            r[k] = std::sqrt(D3DXVec3LengthSq(&d));
        }
        for (size_t k = 0; k < n; ++k) fallOff[k] = ExpOfNonPositive(-0.025 * r[k]);
        for (size_t k = 0; k < n; ++k) {
            // The fall-off is in double; only the factor is stored as float.
            const float factor = static_cast<float>(static_cast<double>(r[k] * strength) * fallOff[k]);
            const float toUnit = r[k] > 0.0f ? 1.0f / r[k] : 0.0f;  // no direction at the centre
            sums[base + k] += (points[base + k] - centre) * toUnit * factor;
        }
    }
}
