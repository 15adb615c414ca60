/*
 * Stores the four frame vectors and converts between world and local coordinates by projecting
 * onto, or summing along, the axes, which assumes the axes stay orthonormal. SetForward keeps them
 * so by rebuilding side from the current up and then up from forward and side.
 */
#include "steering/orient_frame.h"

OrientFrame::OrientFrame() { Reset(); }

Vec3 OrientFrame::GetSide() const { return side; }
Vec3 OrientFrame::SetSide(const Vec3& v) { return side = v; }
Vec3 OrientFrame::GetUp() const { return up; }
Vec3 OrientFrame::SetUp(const Vec3& v) { return up = v; }
Vec3 OrientFrame::GetForward() const { return forward; }
Vec3 OrientFrame::SetForwardOnly(const Vec3& v) { return forward = v; }
Vec3 OrientFrame::GetPosition() const { return position; }
Vec3 OrientFrame::SetPosition(const Vec3& v) { return position = v; }
bool OrientFrame::IsRightHanded() const { return false; }

void OrientFrame::Reset()
{
    forward = {0.0f, 0.0f, 1.0f};
    // Swapping x and z of (0, 0, 1) gives (1, 0, 0), the same as up x forward.
    side = SideFromForward(forward);
    up = {0.0f, 1.0f, 0.0f};
    position = {0.0f, 0.0f, 0.0f};
}

Vec3 OrientFrame::DirectionToLocal(const Vec3& v) const
{
    return {Vec3Dot(v, side), Vec3Dot(v, up), Vec3Dot(v, forward)};
}

Vec3 OrientFrame::PointToLocal(const Vec3& p) const { return DirectionToLocal(p - position); }
Vec3 OrientFrame::PointToWorld(const Vec3& p) const { return DirectionToWorld(p) + position; }

Vec3 OrientFrame::DirectionToWorld(const Vec3& v) const
{
    return side * v.x + up * v.y + forward * v.z;
}

void OrientFrame::RebuildSide() { side = Vec3Normalized(Vec3Cross(up, forward)); }

void OrientFrame::SetForward(const Vec3& f)
{
    forward = f;
    RebuildSide();
    // Example: up (0, 1, 0) and forward (1, 0, 0) give side (0, 0, -1), and up comes back as (0,
    // 1, 0).
    up = Vec3Cross(forward, side);
}

void OrientFrame::SetUpThenForward(const Vec3& f, const Vec3& u)
{
    up = u;
    SetForwardNormalized(Vec3Normalized(f));
}

void OrientFrame::SetForwardNormalized(const Vec3& f) { SetForward(Vec3Normalized(f)); }

Vec3 OrientFrame::SideFromForward(const Vec3& v) const { return {v.z, v.y, v.x}; }

Vec3 OrientFrame::SideFromForwardInWorld(const Vec3& v) const
{
    // Converts v to local, swaps its x and z there, and returns the result to world.
    return DirectionToWorld(SideFromForward(DirectionToLocal(v)));
}
