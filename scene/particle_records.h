#pragma once
// The two 16-byte records of the particle cloud: the simulated particle and its vertex.
#include "platform/d3d9.h"

struct ParticleRecord {
    float x, y, z;
    float life;  // remaining seconds
};
static_assert(sizeof(ParticleRecord) == 16);

struct ParticleVertex {
    float x, y, z;
    float u;  // texture coordinate 0; always 0 and not read by the shading
};
static_assert(sizeof(ParticleVertex) == 16);

// Position and a one-float texture coordinate set 0: 0x30102.
inline constexpr DWORD ParticleVertexFVF = D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(0);
