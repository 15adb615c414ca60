#pragma once
// Where a vertex element reaches a GLSL vertex program: its attribute location is a function of
// its D3D usage and usage index, the same for every declaration, FVF and program.
//
//   usage (index range)   location        GLSL name bound before linking
//   POSITION 0..2         0, 1, 2         POSITION0, POSITION1, POSITION2
//   NORMAL 0..2           3, 4, 5         NORMAL0, NORMAL1, NORMAL2
//   TEXCOORD 0..5         6 .. 11         TEXCOORD0 .. TEXCOORD5
//   COLOR 0..1            12, 13          COLOR0, COLOR1
//   BLENDWEIGHT 0         14              BLENDWEIGHT0
//   BLENDINDICES 0        15              BLENDINDICES0
//
// A program may declare `layout(location = N) in ...` or use the names above. Inputs are floats:
// FLOAT1..4 arrive as float..vec4 (missing components 0, w 1), D3DCOLOR as a normalised vec4 in
// (r, g, b, a) order.
#include "platform/d3d9types.h"

namespace platform::d3d9 {

constexpr int kVertexInputCount = 16;

// -1 when the usage and index have no location.
constexpr int VertexInputLocation(BYTE usage, BYTE usageIndex) {
    switch (usage) {
    case D3DDECLUSAGE_POSITION: return usageIndex < 3 ? 0 + usageIndex : -1;
    case D3DDECLUSAGE_NORMAL: return usageIndex < 3 ? 3 + usageIndex : -1;
    case D3DDECLUSAGE_TEXCOORD: return usageIndex < 6 ? 6 + usageIndex : -1;
    case D3DDECLUSAGE_COLOR: return usageIndex < 2 ? 12 + usageIndex : -1;
    case D3DDECLUSAGE_BLENDWEIGHT: return usageIndex == 0 ? 14 : -1;
    case D3DDECLUSAGE_BLENDINDICES: return usageIndex == 0 ? 15 : -1;
    default: return -1;
    }
}

// The GLSL name of each location, in location order.
constexpr const char* kVertexInputNames[kVertexInputCount] = {
    "POSITION0", "POSITION1", "POSITION2", "NORMAL0",   "NORMAL1",   "NORMAL2", "TEXCOORD0",    "TEXCOORD1",
    "TEXCOORD2", "TEXCOORD3", "TEXCOORD4", "TEXCOORD5", "COLOR0",    "COLOR1",  "BLENDWEIGHT0", "BLENDINDICES0",
};

}  // namespace platform::d3d9
