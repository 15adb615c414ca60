/*
 * Checks SizeToAspect, which reshapes a window rectangle dragged by an edge or corner so that its
 * height less the caption is three quarters of its width. The result keeps the drag's top-left and
 * never falls below the minimum size.
 */
#include <gtest/gtest.h>

#include "app/window_sizing.h"

namespace {

constexpr LONG kCaption = 18;
constexpr UINT kMinWidth = 112, kMinHeight = 102;

struct Case {
    const char* what;
    WPARAM edge;
    RECT drag;
    RECT expected;
};

TEST(TestWindowSizing, KeepsFourToThreeWithoutTheCaption) {
    // A bottom edge at 301 plus the caption keeps a client height of 301, so the width is 401 (301
    // × 4/3). The 800 by 300 corner has a client height of 282, under 600, so its height grows to
    // 600 plus the caption.
    const Case cases[] = {
        {"right edge to width 400", WMSZ_RIGHT, {50, 60, 450, 100}, {50, 60, 450, 60 + 300 + kCaption}},
        {"left edge anchors at the drag's top-left", WMSZ_LEFT, {10, 20, 410, 900}, {10, 20, 410, 20 + 300 + kCaption}},
        {"bottom edge to height 301 plus the caption", WMSZ_BOTTOM, {0, 0, 999, 301 + kCaption}, {0, 0, 401, 301 + kCaption}},
        {"corner flatter than 4:3 grows its height", WMSZ_BOTTOMRIGHT, {0, 0, 800, 300}, {0, 0, 800, 600 + kCaption}},
        {"corner narrower than 4:3 grows its width", WMSZ_TOPLEFT, {0, 0, 300, 300 + kCaption}, {0, 0, 400, 300 + kCaption}},
        {"an exact corner stays", WMSZ_BOTTOMLEFT, {0, 0, 400, 300 + kCaption}, {0, 0, 400, 300 + kCaption}},
        {"no drag is smaller than the minimum", WMSZ_BOTTOMRIGHT, {5, 5, 10, 10}, {5, 5, 5 + kMinWidth, 5 + kMinHeight}},
        {"a height below the caption does not wrap", WMSZ_TOP, {0, 0, 500, 4}, {0, 0, kMinWidth, kMinHeight}},
        {"any other value applies no proportion", 0, {0, 0, 500, 200}, {0, 0, 500, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RECT r = SizeToAspect(c.edge, c.drag, kCaption, kMinWidth, kMinHeight);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

}  // namespace
