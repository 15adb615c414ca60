#pragma once
// The Direct3D 9 utility library, as one include.
#include "platform/d3d9.h"
#if __has_include("platform/d3dx9math.h")
#include "platform/d3dx9math.h"
#endif
#if __has_include("platform/d3dx9effect.h")
#include "platform/d3dx9effect.h"
#endif
#if __has_include("platform/d3dx9tex.h")
#include "platform/d3dx9tex.h"
#endif
#if __has_include("platform/d3dx9core.h")
#include "platform/d3dx9core.h"
#endif
#if __has_include("platform/d3dx9mesh.h")
#include "platform/d3dx9mesh.h"
#endif
