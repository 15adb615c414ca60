#pragma once
// Regions as lists of disjoint rectangles: enough for update regions and clipping.
#include <vector>

#include "platform/wintypes.h"

namespace platform::gdi {

using Region = std::vector<RECT>;

bool Empty(const RECT& r);
RECT Intersection(const RECT& a, const RECT& b);
RECT Bounds(const Region& region);
void Offset(Region& region, int dx, int dy);
// Adds the part of `r` not yet covered.
void Add(Region& region, const RECT& r);
void Subtract(Region& region, const RECT& r);
void IntersectWith(Region& region, const RECT& r);

}  // namespace platform::gdi
