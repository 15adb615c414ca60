/*
 * Holds the cubic B-spline basis, times 6, as a D3DXMATRIX.
 */
#include "scene/bspline_basis.h"

const D3DXMATRIX BSplineBasis(-1.0f, 3.0f, -3.0f, 1.0f,
                              3.0f, -6.0f, 3.0f, 0.0f,
                              -3.0f, 0.0f, 3.0f, 0.0f,
                              1.0f, 4.0f, 1.0f, 0.0f);
