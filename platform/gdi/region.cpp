/*
 * Works on regions kept as lists of disjoint rectangles. Subtract splits each piece around the
 * cut, and Add inserts only the part not yet covered, which keeps the pieces disjoint so callers
 * visit each pixel once.
 */
#include "gdi/region.h"

#include <algorithm>

namespace platform::gdi {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersection(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // An empty intersection is normalised to the all-zero rectangle.
    return Empty(r) ? RECT{} : r;
}

RECT Bounds(const Region& region) {
    RECT b{};
    for (const RECT& r : region) {
        // Empty pieces are skipped so they cannot stretch the bounds.
        if (Empty(r)) continue;
        if (Empty(b))
            b = r;
        else
            b = RECT{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right), std::max(b.bottom, r.bottom)};
    }
    return b;
}

void Offset(Region& region, int dx, int dy) {
    for (RECT& r : region) r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

void Subtract(Region& region, const RECT& cut) {
    if (Empty(cut)) return;
    Region out;
    for (const RECT& r : region) {
        RECT i = Intersection(r, cut);
        if (Empty(i)) {
            out.push_back(r);
            continue;
        }
        // Up to four pieces around the cut: above, below, left, right.
        if (r.top < i.top) out.push_back(RECT{r.left, r.top, r.right, i.top});
        if (i.bottom < r.bottom) out.push_back(RECT{r.left, i.bottom, r.right, r.bottom});
        if (r.left < i.left) out.push_back(RECT{r.left, i.top, i.left, i.bottom});
        if (i.right < r.right) out.push_back(RECT{i.right, i.top, r.right, i.bottom});
    }
    region = std::move(out);
}

void Add(Region& region, const RECT& r) {
    if (Empty(r)) return;
    Region piece{r};
    // The new rectangle is cut by every existing piece first, so only its uncovered parts are
    // appended.
    for (const RECT& have : region) Subtract(piece, have);
    region.insert(region.end(), piece.begin(), piece.end());
}

void IntersectWith(Region& region, const RECT& clip) {
    Region out;
    for (const RECT& r : region)
        if (RECT i = Intersection(r, clip); !Empty(i)) out.push_back(i);
    region = std::move(out);
}

}  // namespace platform::gdi
