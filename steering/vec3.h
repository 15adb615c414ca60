#pragma once
// The steering code's 3-vector: three single-precision floats, the same layout as the
// platform's D3DXVECTOR3 so callers can convert by copying the three components.
#include <cmath>

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
};

constexpr Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(const Vec3& v) { return {-v.x, -v.y, -v.z}; }
constexpr Vec3 operator*(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }
constexpr Vec3 operator/(const Vec3& v, float s) { return {v.x / s, v.y / s, v.z / s}; }
constexpr Vec3& operator+=(Vec3& a, const Vec3& b) { return a = a + b; }

constexpr float Vec3Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline float Vec3Length(const Vec3& v) { return std::sqrt(Vec3Dot(v, v)); }

inline Vec3 Vec3Normalized(const Vec3& v)
{
    const float length = Vec3Length(v);
    return length > 0.0f ? v * (1.0f / length) : v;
}

// Takes its arguments by value, so the result may replace either input.
constexpr Vec3 Vec3Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The part of v perpendicular to the unit vector u.
constexpr Vec3 Vec3PerpendicularPart(const Vec3& v, const Vec3& u) { return v - u * Vec3Dot(v, u); }

inline Vec3 Vec3TruncateLength(const Vec3& v, float maxLength)
{
    return Vec3Dot(v, v) > maxLength * maxLength ? v * (maxLength / Vec3Length(v)) : v;
}
