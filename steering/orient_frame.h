#pragma once
// The orientation frame every moving body carries: side, up and forward axes (local x, y, z in
// world coordinates) and the position of its origin. Left-handed: side = up x forward.
#include "steering/vec3.h"

class OrientFrame {
public:
    // All four vectors start at zero, then Reset gives the identity frame.
    OrientFrame();

    // The twenty frame operations, in the order derived classes keep as their first slots.
    virtual Vec3 GetSide() const;
    virtual Vec3 SetSide(const Vec3& v);
    virtual Vec3 GetUp() const;
    // Stores v as given: no normalisation, side and forward untouched.
    virtual Vec3 SetUp(const Vec3& v);
    virtual Vec3 GetForward() const;
    virtual Vec3 SetForwardOnly(const Vec3& v);
    virtual Vec3 GetPosition() const;
    virtual Vec3 SetPosition(const Vec3& v);
    virtual bool IsRightHanded() const;
    // The movers' own Reset operations hide this one on purpose and leave its slot alone, so
    // through a frame only the frame is reset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    virtual void Reset();
#pragma GCC diagnostic pop
    virtual Vec3 DirectionToLocal(const Vec3& v) const;
    virtual Vec3 PointToLocal(const Vec3& p) const;
    virtual Vec3 PointToWorld(const Vec3& p) const;
    virtual Vec3 DirectionToWorld(const Vec3& v) const;
    virtual void RebuildSide();
    // forward = f (not normalised), side rebuilt from the current up, then up = forward x side.
    virtual void SetForward(const Vec3& f);
    virtual void SetUpThenForward(const Vec3& f, const Vec3& u);
    virtual void SetForwardNormalized(const Vec3& f);
    virtual Vec3 SideFromForward(const Vec3& v) const;
    virtual Vec3 SideFromForwardInWorld(const Vec3& v) const;

protected:
    Vec3 side;
    Vec3 up;
    Vec3 forward;
    Vec3 position;
};
