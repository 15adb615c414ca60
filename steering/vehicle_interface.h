#pragma once
// What every vehicle answers, after the frame operations: its mass, size, motion and limits.
#include "steering/orient_frame.h"

class VehicleInterface : public OrientFrame {
public:
    virtual float GetMass() const = 0;
    virtual float SetMass(float m) = 0;
    virtual float GetRadius() const = 0;
    virtual float SetRadius(float r) = 0;
    virtual Vec3 GetVelocity() const = 0;
    virtual float GetSpeed() const = 0;
    virtual float SetSpeed(float s) = 0;
    virtual float GetMaxForce() const = 0;
    virtual float SetMaxForce(float f) = 0;
    virtual float GetMaxSpeed() const = 0;
    virtual float SetMaxSpeed(float s) = 0;
};
