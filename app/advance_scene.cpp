#include <algorithm>
#include <cmath>

#include "app/app_constants.h"
#include "app/saver_app.h"
#include "scene/radial_force.h"
#include "scene/vortex_force.h"
#include "steering/flock.h"

namespace {

// Each coordinate is computed in double from the application time and stored as float.
D3DXVECTOR3 Path(double x, double y, double z) {
    return D3DXVECTOR3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

// The mover's frame without translation, entered after a quarter turn about x: the bell's axis
// (+y) points along the direction of travel.
D3DXMATRIX BellOrientation(const JellyBoid& mover) {
    const Vec3 side = mover.GetSide(), up = mover.GetUp(), forward = mover.GetForward();
    const D3DXMATRIX frame(side.x, side.y, side.z, 0.0f, up.x, up.y, up.z, 0.0f, forward.x, forward.y, forward.z,
                           0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    D3DXMATRIX turn, orientation;
    D3DXMatrixRotationX(&turn, app::kQuarterTurn);
    D3DXMatrixMultiply(&orientation, &turn, &frame);
    return orientation;
}

}  // namespace

HRESULT SaverApp::AdvanceScene() {
    if (!active || !particles) return S_OK;
    const double t = appTime;
    const float dt = elapsedTime;

    static_cast<VortexForce*>(forceFields[0])
        ->SetAxisPoint(Path(25 * std::sin(0.35 * t) - 20, 20 * std::cos(0.25 * t) - 50, 0));
    static_cast<VortexForce*>(forceFields[1])
        ->SetAxisPoint(Path(20 * std::sin(0.125 * t) - 20, -35 * std::cos(0.45 * t) - 50, 0));
    static_cast<VortexForce*>(forceFields[3])->SetAxisPoint(Path(30 * std::sin(0.525 * t), -25 * std::cos(0.45 * t) - 70, 0));
    static_cast<VortexForce*>(forceFields[4])->SetAxisPoint(Path(10 * std::sin(0.3525 * t), 25 * std::cos(0.145 * t) - 35, 0));
    static_cast<RadialForce*>(forceFields[5])
        ->SetCentre(Path(20 * std::sin(0.3525 * t), 15 * std::cos(0.145 * t), -25 * std::cos(0.245 * t)));

    if (particles->Count() > 0) particles->Update(dt);
    // Only the flock gets the capped step: a stall would throw the movers out of the world.
    globalFlock.Update(appTime, std::min(dt, 1.0f));

    const size_t paired = std::min(jellyfish.size(), globalFlock.boids.size());
    for (size_t i = 0; i < paired; ++i) {
        const JellyBoid& mover = *globalFlock.boids[i];
        const Vec3 position = mover.GetPosition();
        const D3DXMATRIX orientation = BellOrientation(mover);
        JellyBody& body = *jellyfish[i]->body;
        body.ApplyForcesToTentacles(particles->Forces(), dt);
        body.Animate(jellyfish[i]->pulseSpeed * dt, jellyfish[i]->pulsePhase,
                     D3DXVECTOR3(position.x, position.y, position.z), orientation);
    }
    sceneAdvanced = true;
    return S_OK;
}
