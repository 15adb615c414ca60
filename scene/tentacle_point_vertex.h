#pragma once
// The static point-sprite vertex of a strand. It carries no position: the vertex program places it
// on the strand's curve from the nine spline segment matrices.
#include <cstdint>

#include "platform/d3d9.h"

// Spline segments of a strand of eight joints.
inline constexpr uint32_t TentacleSegmentCount = 9;

struct TentaclePointVertex {
    float weights[TentacleSegmentCount];  // 1 for the segment the point lies on, 0 for the others
    float u;                              // parameter inside the segment, 0..1
    float s;                              // parameter along the whole strand, 0..1
};
static_assert(sizeof(TentaclePointVertex) == 44);

// One stream: the nine weights as POSITION0..2, u as TEXCOORD0, s as TEXCOORD1.
extern const D3DVERTEXELEMENT9 TentaclePointVertexElements[6];
