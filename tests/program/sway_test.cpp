// The program on sway (headless, as nobody where the test runs as root): what sway makes of its
// windows, natively and through Xwayland, and what they show.
#include "sway.h"

namespace {

// The share of the window's own surface, from 0 to 1, that is of the colour (0xRRGGBB).
double ShareOf(const Sway::Picture& p, const Sway::View& v, unsigned long rgb) {
    int same = 0, all = 0;
    for (int y = std::max(0, v.SurfaceY()); y < std::min(p.height, v.SurfaceY() + v.ownHeight); ++y)
        for (int x = std::max(0, v.SurfaceX()); x < std::min(p.width, v.SurfaceX() + v.ownWidth); ++x)
            same += p.At(x, y) == rgb, ++all;
    return all ? double(same) / all : 0;
}

TEST(Sway, TheTestWindowShowsItsSceneAndEndsWithZeroOnTerm) {
    const struct {
        const char* what;
        bool nested;  // in an Xvfb, else headless
        bool x11;     // through Xwayland
    } cases[] = {{"natively", false, false}, {"natively, sway in an Xvfb", true, false}, {"through Xwayland", false, true}};
    if (!Sway::Missing().empty()) GTEST_SKIP() << Sway::Missing();
    for (const auto& c : cases) {
        ScratchFolder folder(std::string("sway_") + (c.x11 ? "x11" : c.nested ? "nested" : "native"));
        Sway sway(folder, {.nested = c.nested, .xwayland = c.x11});
        ASSERT_EQ(sway.error(), "") << c.what;
        Process& program = sway.Start("program", "/t", {}, c.x11);
        Sway::View view;
        ASSERT_TRUE(sway.WaitForView(kTitle, &view)) << c.what << ": no view: " << ReadFile(folder.path() / "program.txt");
        EXPECT_TRUE(Eventually([&] { return ShareOf(sway.Shot(), view, 0) > 0.3; })) << c.what << ": no scene";
        program.Signal(SIGTERM);
        ASSERT_TRUE(program.Wait(30)) << c.what;
        EXPECT_EQ(Describe(program.status()), "exit 0") << c.what;
    }
}

}  // namespace
