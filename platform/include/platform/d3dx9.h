#pragma once
// The Direct3D 9 utility library, as one include.
#include "platform/d3d9.h"
#include "platform/d3dx9math.h"
#include "platform/d3dx9effect.h"
#include "platform/d3dx9tex.h"
#include "platform/d3dx9core.h"
#include "platform/d3dx9mesh.h"
