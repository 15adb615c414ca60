#pragma once
// Swirls about an axis line, strongest 10 units away from it, with no push along the axis or
// toward it.
#include "scene/force_field.h"

class VortexForce : public ForceField {
public:
    D3DXVECTOR3 ForceAt(const D3DXVECTOR3& point) const override;

    // The sign chooses the sense of rotation.
    void SetStrength(float s) { strength = s; }
    void SetAxisPoint(const D3DXVECTOR3& p) { axisPoint = p; }

private:
    float strength = 0.5f;
    // Nothing changes the direction: every vortex turns about a line parallel to z.
    D3DXVECTOR3 axisDirection{0.0f, 0.0f, 1.0f};
    D3DXVECTOR3 axisPoint{0.0f, 0.0f, 0.0f};
};
