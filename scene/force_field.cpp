/*
 * ForceAt runs a field's batch AddForcesAt on one zeroed point.
 */
#include "scene/force_field.h"

D3DXVECTOR3 ForceField::ForceAt(const D3DXVECTOR3& point) const {
    D3DXVECTOR3 force(0.0f, 0.0f, 0.0f);
    AddForcesAt({&point, 1}, {&force, 1});
    return force;
}
