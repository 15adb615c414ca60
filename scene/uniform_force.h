#pragma once
// The same push everywhere.
#include "scene/force_field.h"

class UniformForce : public ForceField {
public:
    void AddForcesAt(std::span<const D3DXVECTOR3> points, std::span<D3DXVECTOR3> sums) const override;

    // Used as given, not normalised.
    void SetDirection(const D3DXVECTOR3& d) { direction = d; }

private:
    D3DXVECTOR3 direction{0.0f, 0.0f, -1.0f};
    float strength = 2.0f;
};
