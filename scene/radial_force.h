#pragma once
// Pushes along the offset from a centre, strongest 40 units away from it.
#include "scene/force_field.h"

class RadialForce : public ForceField {
public:
    void AddForcesAt(std::span<const D3DXVECTOR3> points, std::span<D3DXVECTOR3> sums) const override;

    // Positive pushes away from the centre, negative pulls toward it.
    void SetStrength(float s) { strength = s; }
    void SetCentre(const D3DXVECTOR3& c) { centre = c; }

private:
    float strength = 1.0f;
    D3DXVECTOR3 centre{0.0f, 0.0f, 0.0f};
};
