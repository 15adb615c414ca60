/*
 * Computes the rectangle that a sizing drag of the test window leads to, using no state of its
 * own. The dragged side decides the other side through fixed ratios, and a corner drag grows
 * whichever side falls short. The result is then raised to the minimum size. TrackSizing passes
 * systemMetrics[0] as the caption height.
 */
#include "app/window_sizing.h"

#include <algorithm>
#include <cstdint>

namespace {
// The ratios 4/3 and 3/4, as doubles; results are truncated toward zero.
constexpr double kWidthPerHeight = 1.3333333333333333;
constexpr double kHeightPerWidth = 0.75;
}  // namespace

// Signed arithmetic: a drag rectangle lower than the caption would wrap an unsigned difference.
RECT SizeToAspect(WPARAM edge, const RECT& drag, LONG captionHeight, UINT minWidth, UINT minHeight) {
    int64_t width = std::max<int64_t>(int64_t{drag.right} - drag.left, 0);
    int64_t height = std::max<int64_t>(int64_t{drag.bottom} - drag.top, 0);
    const int64_t inner = std::max<int64_t>(height - captionHeight, 0);
    // For example, width 640 with caption 20 gives 640 * 0.75 + 20 = 500.
    const auto heightFor = [&](int64_t w) { return static_cast<int64_t>(w * kHeightPerWidth + captionHeight); };
    // The inverse uses the height without the caption: height 500 with caption 20 gives inner 480
    // and width 640.
    const auto widthFor = [&] { return static_cast<int64_t>(inner * kWidthPerHeight); };

    switch (edge) {
        case WMSZ_LEFT:
        case WMSZ_RIGHT:
            height = heightFor(width);
            break;
        case WMSZ_TOP:
        case WMSZ_BOTTOM:
            width = widthFor();
            break;
        case WMSZ_TOPLEFT:
        case WMSZ_TOPRIGHT:
        case WMSZ_BOTTOMLEFT:
        case WMSZ_BOTTOMRIGHT:
            // The side too small for the proportion grows; neither shrinks.
            if (width < widthFor())
                width = widthFor();
            else
                height = std::max(height, heightFor(width));
            break;
        // Any other edge value leaves the drag's size, subject only to the minimum.
        default:
            break;
    }
    width = std::max<int64_t>(width, minWidth);
    height = std::max<int64_t>(height, minHeight);
    return RECT{drag.left, drag.top, static_cast<LONG>(drag.left + width), static_cast<LONG>(drag.top + height)};
}
