#pragma once
// Swirls about an axis line, strongest 10 units away from it, with no push along the axis or
// toward it.
#include "scene/force_field.h"

class VortexForce : public ForceField {
public:
    void AddForcesAt(std::span<const D3DXVECTOR3> points, std::span<D3DXVECTOR3> sums) const override;

    // The sign chooses the sense of rotation.
    void SetStrength(float s) { strength = s; }
    // Every vortex turns about the line through this point parallel to z: nothing changes the axis
    // direction (0, 0, 1).
    void SetAxisPoint(const D3DXVECTOR3& p) { axisPoint = p; }

private:
    float strength = 0.5f;
    D3DXVECTOR3 axisPoint{0.0f, 0.0f, 0.0f};
};
