/*
 * Moves one strand's joint chain and keeps the spline data its vertex program reads. Update pins
 * the root, spreads the body-written offsets over neighbouring joints from tip to root, and
 * rebuilds the chain from root to tip under the length and bend limits. It then snapshots the
 * joints and derives one B-spline matrix per segment from that snapshot.
 */
#include "scene/tentacle.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "scene/bspline_basis.h"
#include "steering/random.h"

namespace {
// The chain the point vertices' nine segments are made for.
constexpr uint32_t kSplineJointCount = 8;
// The curve runs exactly from root to tip when each end joint stands three times among the control
// points: twice more than in the joint list.
constexpr uint32_t kEndRepeats = 2;
// Each joint's limit is this much tighter than the one before. A first limit of 60 degrees gives
// 52.5 at joint 1 and 7.5 at joint 7. A limit at or below zero turns bending off for that joint,
// since LimitBendAngle then returns the segment untouched.
constexpr float kBendLimitStepDegrees = 7.5f;
}  // namespace

Tentacle::Tentacle(uint32_t pointCount, uint32_t jointCount, float minLength, float maxLength,
                   float firstBendLimitDegrees, float intensity)
    : intensity(intensity), pointCount(pointCount), jointCount(jointCount), splineMatrices(jointCount + 1) {
    if (jointCount == kSplineJointCount) {
        pointVertices.resize(pointCount);
        // A pointCount of at least 2 keeps this finite; the points are spread evenly, so s runs
        // from 0 to 1.
        const float r = 1.0f / static_cast<float>(pointCount - 1);
        for (uint32_t i = 0; i < pointCount; ++i) {
            TentaclePointVertex& v = pointVertices[i];
            const float s = static_cast<float>(i) * r;
            const float h = static_cast<float>(TentacleSegmentCount) * s;
            // With 256 points, i = 128 gives s = 128/255 ≈ 0.502 and h ≈ 4.52, so the point sits
            // on segment 4 at u ≈ 0.52.
            const float k = std::floor(h);
            // By comparison: the last point of a 256-point strand lies on no segment (k = 9).
            for (uint32_t j = 0; j < TentacleSegmentCount; ++j) v.weights[j] = static_cast<float>(j) == k ? 1.0f : 0.0f;
            v.u = h - k;
            v.s = s;
        }
    }
    joints.resize(jointCount);
    offsets.resize(jointCount);
    lengths.resize(jointCount);
    bendLimits.reserve(jointCount);
    controlPoints.reserve(jointCount + 2 * kEndRepeats);
    for (uint32_t i = 0; i < jointCount; ++i) {
        const float fi = static_cast<float>(i);
        offsets[i] = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        lengths[i] = minLength + static_cast<float>(steering::rand()) * steering::kRandFraction * (maxLength - minLength);
        // Joints start hanging straight down from y = -0.5, 0.2 apart, whatever lengths were
        // drawn; the first Update pulls them to their lengths.
        joints[i] = D3DXVECTOR3(0.0f, -0.2f * fi - 0.5f, 0.0f);
        bendLimits.emplace_back((firstBendLimitDegrees - kBendLimitStepDegrees * fi) * std::numbers::pi_v<float> / 180.0f);
    }
    jointCopy = joints;
    // The strand may be drawn before its first update: give it the curve of its initial joints.
    RebuildSpline();
}

Tentacle::~Tentacle() {
    if (vertexBuffer) {
        vertexBuffer->Release();
        vertexBuffer = nullptr;
    }
}

std::pair<D3DXVECTOR3, D3DXVECTOR3> Tentacle::PairCorrection(const D3DXVECTOR3& previous,
                                                             const D3DXVECTOR3& joint,
                                                             const D3DXVECTOR3& offset, float length) {
    const D3DXVECTOR3 corrected = KeepDistance(previous, joint + offset, length, offset);
    const D3DXVECTOR3 delta = corrected - joint;  // from the joint itself, not from joint + offset
    return {delta * -0.5f, delta * 0.5f};
}

void Tentacle::RelaxTipToRoot() {
    // The unsigned countdown stops at 1, so a one-joint chain skips the loop. Only offsets change
    // here: the joints keep their previous positions, except the root just pinned.
    for (uint32_t j = jointCount - 1; j >= 1; --j) {
        const auto [previousShare, jointShare] = PairCorrection(joints[j - 1], joints[j], offsets[j], lengths[j - 1]);
        offsets[j] += jointShare;
        if (j > 1) offsets[j - 1] += previousShare;  // the root's offset never changes
    }
}

void Tentacle::ConstrainRootToTip(const D3DXVECTOR3& back) {
    // Each joint is placed from the one before it, which is already final. The bend is measured
    // against the previous segment reversed, or against `back` for the first segment.
    for (uint32_t i = 0; i + 1 < jointCount; ++i) {
        joints[i + 1] = KeepDistance(joints[i], joints[i + 1] + offsets[i + 1], lengths[i], offsets[i + 1]);
        const D3DXVECTOR3 jointBack = i == 0 ? back : joints[i - 1] - joints[i];
        joints[i + 1] = LimitBendAngle(joints[i], joints[i + 1], jointBack, bendLimits[i]);
    }
}

void Tentacle::RebuildSpline() {
    controlPoints.clear();
    for (uint32_t r = 0; r < kEndRepeats; ++r) controlPoints.push_back(jointCopy.front());
    controlPoints.insert(controlPoints.end(), jointCopy.begin(), jointCopy.end());
    for (uint32_t r = 0; r < kEndRepeats; ++r) controlPoints.push_back(jointCopy.back());
    // jointCount + 4 control points give jointCount + 1 windows of four: eight joints make twelve
    // points and the nine segments the point vertices expect.
    for (uint32_t k = 0; k <= jointCount; ++k)
        BSplineSegmentMatrix(splineMatrices[k], controlPoints[k], controlPoints[k + 1], controlPoints[k + 2],
                             controlPoints[k + 3]);
}

void Tentacle::Update(const D3DXVECTOR3& root, const D3DXVECTOR3& back) {
    joints[0] = root;
    RelaxTipToRoot();
    ConstrainRootToTip(back);
    jointCopy = joints;
    RebuildSpline();
}

void Tentacle::CreateVertexBuffer(IDirect3DDevice9* device) {
    if (pointVertices.empty()) return;
    // 256 points take 256 × 44 = 11264 bytes. FVF 0 leaves the buffer untied to any fixed-function
    // format.
    const UINT size = static_cast<UINT>(pointVertices.size() * sizeof(TentaclePointVertex));
    if (!vertexBuffer) {
        IDirect3DVertexBuffer9* created = nullptr;
        if (SUCCEEDED(device->CreateVertexBuffer(size, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &created, nullptr)))
            vertexBuffer = created;
    }
    // A failed creation leaves the pointer null, so the next call tries again.
    if (!vertexBuffer) return;
    void* data = nullptr;
    if (FAILED(vertexBuffer->Lock(0, 0, &data, 0))) return;
    std::memcpy(data, pointVertices.data(), size);
    vertexBuffer->Unlock();
}

HRESULT Tentacle::DrawPoints(IDirect3DDevice9* device) const {
    device->SetIndices(nullptr);
    return device->DrawPrimitive(D3DPT_POINTLIST, 0, pointCount - 1);
}
