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

// The share of a band of the window's top rows, below its frame and clear of its icon and
// buttons, that is of a caption's blue (ours runs from dark to light blue).
double CaptionBlue(const Sway::Picture& p, const Sway::View& v) {
    int blue = 0, all = 0;
    for (int y = v.SurfaceY() + 5; y < std::min(p.height, v.SurfaceY() + 17); ++y)
        for (int x = v.SurfaceX() + 25; x < std::min(p.width, v.SurfaceX() + v.ownWidth - 45); ++x, ++all) {
            const unsigned long c = p.At(x, y);
            blue += c != Sway::kDesktop && (c & 0xFF) > ((c >> 16) & 0xFF) + 40;
        }
    return all ? double(blue) / all : 0;
}

// sway decorates a window it tiles, whatever the window asked for, and floats one whose least and
// most sizes are the same, at that size, leaving it to decorate itself: the test window draws no
// caption of its own, the settings sheet alone (not owned, so nothing else floats it) floats at
// its own size with its own caption and no title bar of sway's.
TEST(Sway, TiledOurWindowsDrawNoCaptionAndAFixedSizeOneFloatsWithItsOwn) {
    if (!Sway::Missing().empty()) GTEST_SKIP() << Sway::Missing();
    const struct {
        const char* args;
        const char* type;
        bool ownCaption;
    } cases[] = {{"/t", "con", false}, {"/c", "floating_con", true}};
    for (const auto& c : cases) {
        ScratchFolder folder(std::string("sway_deco") + (c.args + 1));
        Sway sway(folder, {});
        ASSERT_EQ(sway.error(), "") << c.args;
        Process& program = sway.Start("program", c.args);
        Sway::View view;
        ASSERT_TRUE(sway.WaitForView(kTitle, &view)) << c.args << ": no view: " << ReadFile(folder.path() / "program.txt");
        // Drawn once its own frame or scene shows where the window is.
        double blue = 0;
        ASSERT_TRUE(Eventually([&] {
            if (!sway.WaitForView(kTitle, &view, 0) || view.ownWidth < 100) return false;
            const Sway::Picture shot = sway.Shot();
            blue = CaptionBlue(shot, view);
            // sway's tree gives a new view's border as none until it has arranged the view.
            return ShareOf(shot, view, Sway::kDesktop) < 0.05 && view.border != "none";
        })) << c.args << ": the window never showed";
        EXPECT_EQ(view.type, c.type) << c.args;
        if (c.ownCaption) {
            EXPECT_EQ(view.border, "csd") << c.args << ": sway draws a title bar";
            EXPECT_EQ(view.width, view.ownWidth) << c.args << ": not at its own size";
            EXPECT_EQ(view.height, view.ownHeight) << c.args << ": not at its own size";
            EXPECT_GT(blue, 0.9) << c.args << ": no caption of its own";
        } else {
            EXPECT_EQ(view.border, "normal") << c.args << ": no title bar of sway's";
            EXPECT_LT(blue, 0.3) << c.args << ": a caption of its own under sway's";
        }
        program.Signal(SIGTERM);
        ASSERT_TRUE(program.Wait(30)) << c.args;
        EXPECT_EQ(Describe(program.status()), "exit 0") << c.args;
    }
}

// Through Xwayland sway places the test window itself (it centres a floating X11 window again at
// each move the window asks for, and says nothing): a caption drag is sway's, and moves the window
// with the pointer; the outline of an edge drag starts where the window is.
TEST(Sway, ThroughXwaylandDragsGoWhereTheWindowIs) {
    if (!Sway::Missing().empty()) GTEST_SKIP() << Sway::Missing();
    if (!XDOTOOL) GTEST_SKIP() << "not installed: xdotool";
    ScratchFolder folder("sway_x11_drags");
    Sway sway(folder, {.nested = true, .xwayland = true});
    ASSERT_EQ(sway.error(), "");
    Process& program = sway.Start("program", "/t", {}, true);
    Sway::View view;
    ASSERT_TRUE(sway.WaitForView(kTitle, &view)) << "no view: " << ReadFile(folder.path() / "program.txt");
    ASSERT_TRUE(Eventually([&] { return ShareOf(sway.Shot(), view, Sway::kDesktop) < 0.05; })) << "never drawn";
    // sway tells Xwayland where it shows the window a while after it shows it; until then the window
    // seems to be elsewhere, to the program as to any X11 client.
    const std::string place = "Position: " + std::to_string(view.x) + "," + std::to_string(view.y);
    ASSERT_TRUE(Eventually([&] {
        return sway.X11Tool({XDOTOOL, "search", "--name", kTitle, "getwindowgeometry"}).find(place) != std::string::npos;
    })) << "Xwayland never heard where sway shows the window";
    auto xdo = [&](const std::string& args) {
        return std::system(("DISPLAY=" + std::string(sway.xDisplay()) + " " + XDOTOOL + " " + args).c_str()) == 0;
    };

    // The move is sway's once the program has seen the press, which takes a loaded machine a while:
    // the pointer is nudged until the window follows it, then dragged.
    ASSERT_TRUE(xdo("mousemove " + std::to_string(view.x + 60) + " " + std::to_string(view.y + 10) + " sleep 0.3 mousedown 1"));
    Sway::View taken;
    const bool follows = Eventually([&] {
        xdo("mousemove_relative 2 0");
        return sway.WaitForView(kTitle, &taken, 0) && taken.x != view.x;
    }, 10);
    EXPECT_TRUE(follows) << "the window never followed the pointer";
    if (follows) {
        ASSERT_TRUE(Eventually([&] {
            Sway::View now;
            const bool still = sway.WaitForView(kTitle, &now, 0) && now.x == taken.x && now.y == taken.y;
            taken = now;
            return still;
        }));
        ASSERT_TRUE(xdo("sleep 0.15 mousemove_relative 50 30 sleep 0.15 mousemove_relative 50 30 sleep 0.15 "
                        "mousemove_relative 50 40 sleep 0.3"));
        Sway::View moved;
        EXPECT_TRUE(Eventually([&] {
            return sway.WaitForView(kTitle, &moved, 0) && moved.x == taken.x + 150 && moved.y == taken.y + 100;
        })) << "at " << moved.x << "," << moved.y << ", from " << taken.x << "," << taken.y;
    }
    ASSERT_TRUE(xdo("mouseup 1"));

    // The bottom-right corner dragged right and down, and held: the outline's top runs along the
    // window's top, on past its right side.
    ASSERT_TRUE(sway.WaitForView(kTitle, &view, 0));
    const int right = view.x + view.width, bottom = view.y + view.height;
    std::string hold = "mousemove " + std::to_string(right - 2) + " " + std::to_string(bottom - 2) + " sleep 0.3 mousedown 1";
    for (int i = 1; i <= 4; ++i)
        hold += " sleep 0.15 mousemove " + std::to_string(right - 2 + 20 * i) + " " + std::to_string(bottom - 2 + 15 * i);
    ASSERT_TRUE(xdo(hold));
    auto outlinedAlongTheTop = [&] {
        const Sway::Picture p = sway.Shot();
        int lit = 0;
        for (int y = std::max(0, view.y - 2); y < std::min(p.height, view.y + 4); ++y)
            for (int x = right + 10; x < std::min(p.width, right + 60); ++x) lit += p.At(x, y) != Sway::kDesktop;
        return lit > 50;
    };
    EXPECT_TRUE(Eventually(outlinedAlongTheTop, 10)) << "no outline along the top of the window at " << view.x << "," << view.y;
    ASSERT_TRUE(xdo("mouseup 1"));
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.Wait(30));
    EXPECT_EQ(Describe(program.status()), "exit 0");
}

// How often a protocol log (WAYLAND_DEBUG=client) shows the request or event, as in
// "xdg_toplevel@28.resize(".
int Logged(const std::string& log, const std::string& object, const std::string& message) {
    std::istringstream in(log);
    int times = 0;
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(object + "@");
        times += at != std::string::npos && line.find("." + message + "(", at) != std::string::npos;
    }
    return times;
}

// A floating window draws its own frame on sway, which places a window it sizes by the size the
// window takes: a press on the left or top edge, or on the top-left corner, asks sway to size the
// window from there, and the edge dragged follows the pointer while the one across stays (the
// test window keeping to 4:3 moves a third edge). The window shifting itself, as weston lets it,
// sway ignores: the edge across moved instead, and the window ran off the screen.
TEST(Sway, EdgeDragsOfAFloatingTestWindowMoveTheEdgeDragged) {
    if (!Sway::Missing().empty()) GTEST_SKIP() << Sway::Missing();
    if (!XDOTOOL) GTEST_SKIP() << "not installed: xdotool";
    const struct {
        const char* what;
        bool left, top;  // grips the left edge, the top edge, or both
        int dx, dy;
    } cases[] = {{"a left edge drag inwards", true, false, 40, 0},
                 {"a top edge drag inwards", false, true, 0, 30},
                 {"a top-left corner drag outwards", true, true, -40, -30}};
    ScratchFolder folder("sway_edges");
    Sway sway(folder, {.nested = true});
    ASSERT_EQ(sway.error(), "");
    Process& program = sway.Start("program", "/t", {"WAYLAND_DEBUG=client"});
    Sway::View view;
    ASSERT_TRUE(sway.WaitForView(kTitle, &view)) << "no view: " << ReadFile(folder.path() / "program.txt");
    ASSERT_TRUE(sway.Command("[app_id=" + view.appId + "] floating enable"));
    // Floating, with its own frame, in the middle of the output.
    ASSERT_TRUE(Eventually([&] {
        return sway.WaitForView(kTitle, &view, 0) && view.type == "floating_con" && view.border == "csd" &&
               CaptionBlue(sway.Shot(), view) > 0.7;  // its title cuts into the band
    })) << "not floating with a caption of its own: " << view.type << ", " << view.border;
    const auto xdo = [&](const std::string& args) {
        const std::string command = std::string("DISPLAY=") + sway.xDisplay() + " " + XDOTOOL + " " + args;
        return std::system(command.c_str()) == 0;
    };
    for (const auto& c : cases) {
        const Sway::View before = view;
        // Our frame's border is 4 pixels wide.
        const int x = c.left ? before.x + 1 : before.x + before.width / 2;
        const int y = c.top ? before.y + 1 : before.y + before.height / 2;
        // sway sizes from where the pointer is as the request reaches it, and then says it is sizing
        // the window (a configure): the pointer moves after that.
        const auto log = [&] { return ReadFile(folder.path() / "program.txt"); };
        const int asked = Logged(log(), "xdg_toplevel", "resize");
        ASSERT_TRUE(xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 mousedown 1"));
        EXPECT_TRUE(Eventually([&] { return Logged(log(), "xdg_toplevel", "resize") > asked; }, 10))
            << c.what << ": the press asked sway for no size drag";
        EXPECT_TRUE(Eventually([&] {
            const std::string text = log();
            const size_t request = text.rfind(".resize(wl_seat@");
            return request != std::string::npos && text.find(".configure(", request) != std::string::npos;
        }, 10)) << c.what << ": sway did not start sizing";
        // sway sends a new size once the window has taken the last one, and then takes the window's
        // answer for the size it has: a move that comes before the answer is lost. One move at a time.
        for (int i = 1; i <= 5; ++i) {
            const int configured = Logged(log(), "xdg_toplevel", "configure");
            ASSERT_TRUE(xdo("mousemove " + std::to_string(x + c.dx * i / 5) + " " + std::to_string(y + c.dy * i / 5)));
            EXPECT_TRUE(Eventually([&] { return Logged(log(), "xdg_toplevel", "configure") > configured; }, 10))
                << c.what << ": no size from sway for move " << i;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        ASSERT_TRUE(xdo("mouseup 1"));
        const bool sized = Eventually([&] {
            if (!sway.WaitForView(kTitle, &view, 0)) return false;
            const bool left = c.left ? view.x == before.x + c.dx : view.x == before.x;
            const bool top = c.top ? view.y == before.y + c.dy : view.y == before.y;
            // The edge across from one dragged stays where it was.
            const bool right = c.left && !c.top ? view.x + view.width == before.x + before.width : true;
            const bool bottom = c.top && !c.left ? view.y + view.height == before.y + before.height : true;
            return left && top && right && bottom;
        }, 10);
        EXPECT_TRUE(sized) << c.what << ": the window was " << before.width << "x" << before.height << " at " << before.x
                           << "," << before.y << ", is " << view.width << "x" << view.height << " at " << view.x << ","
                           << view.y;
        ASSERT_FALSE(program.Ended()) << c.what << ": " << Describe(program.status());
    }
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.Wait(30));
    EXPECT_EQ(Describe(program.status()), "exit 0");
}

}  // namespace
