#pragma once
// One strand trailing from a jellyfish: a chain of joints joined by segments of fixed random length,
// hanging from an anchor of the bell, drawn as point sprites along the B-spline through its joints.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/d3d9.h"
#include "platform/d3dx9math.h"
#include "scene/tentacle_constraints.h"
#include "scene/tentacle_point_vertex.h"

class Tentacle {
public:
    // Point vertices, and so a vertex buffer, exist only for a chain of eight joints, the one the
    // nine spline segments of the vertices are made for. `pointCount` is at least 2, `jointCount` at
    // least 1.
    Tentacle(uint32_t pointCount, uint32_t jointCount, float minLength, float maxLength,
             float firstBendLimitDegrees, float intensity);
    ~Tentacle();
    Tentacle(const Tentacle&) = delete;
    Tentacle& operator=(const Tentacle&) = delete;

    // Pins the root, relaxes the offsets the force fields left, then walks from the root to the
    // tip with the length and bend limits; rebuilds the control points and segment matrices.
    void Update(const D3DXVECTOR3& root, const D3DXVECTOR3& back);

    // Creates the buffer when missing and copies the point vertices into it, on every call.
    void CreateVertexBuffer(IDirect3DDevice9* device);
    // Draws pointCount - 1 sprites from whatever buffer stream 0 holds: the last point is never drawn.
    HRESULT DrawPoints(IDirect3DDevice9* device) const;

    float Intensity() const { return intensity; }
    uint32_t PointCount() const { return pointCount; }
    uint32_t JointCount() const { return jointCount; }
    IDirect3DVertexBuffer9* VertexBuffer() const { return vertexBuffer; }
    std::span<const TentaclePointVertex> PointVertices() const { return pointVertices; }
    // Segment 0 first; jointCount + 1 of them.
    std::span<const D3DXMATRIX> SplineMatrices() const { return splineMatrices; }
    std::span<const D3DXVECTOR3> Joints() const { return joints; }
    // Written by the body from the force fields before each Update.
    std::span<D3DXVECTOR3> Offsets() { return offsets; }
    std::span<const float> Lengths() const { return lengths; }
    std::span<const BendLimit> BendLimits() const { return bendLimits; }
    std::span<const D3DXVECTOR3> ControlPoints() const { return controlPoints; }
    // The joints as they stood after the last update, where the body samples the force fields.
    std::span<const D3DXVECTOR3> JointCopy() const { return jointCopy; }

private:
    // The offsets for (previous joint, joint) that bring the joint to its segment's length.
    static std::pair<D3DXVECTOR3, D3DXVECTOR3> PairCorrection(const D3DXVECTOR3& previous,
                                                              const D3DXVECTOR3& joint,
                                                              const D3DXVECTOR3& offset, float length);
    void RelaxTipToRoot();
    void ConstrainRootToTip(const D3DXVECTOR3& back);
    void RebuildSpline();

    float intensity;
    uint32_t pointCount;
    uint32_t jointCount;
    std::vector<D3DXMATRIX> splineMatrices;
    std::vector<TentaclePointVertex> pointVertices;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    std::vector<D3DXVECTOR3> joints;
    std::vector<D3DXVECTOR3> offsets;
    std::vector<float> lengths;     // lengths[i]: joint i to joint i + 1; the last is drawn, not used
    std::vector<BendLimit> bendLimits;  // against the back direction; the last is not used
    std::vector<D3DXVECTOR3> controlPoints;
    std::vector<D3DXVECTOR3> jointCopy;
};
