#pragma once
// The uniform cubic B-spline basis in power form, times 6 (the vertex program divides by 6): the
// point of a segment at u is (1/6) (u^3, u^2, u, 1) x BSplineBasis x G, where the rows of G are the
// segment's four control points (x, y, z, 1).
#include "platform/d3dx9math.h"

extern const D3DXMATRIX BSplineBasis;
