// A full-screen run on a screen that changes size (xrandr on a resizeable Xephyr of the test's own,
// inside its Xvfb): the scene covers the whole screen after each change, the desktop nowhere, and
// again after F and F (to the test window and back).
#include "program_run.h"

#include <X11/Xutil.h>

namespace {

constexpr unsigned long kDesktop = 0x01fe03;  // a colour no frame of the scene has
constexpr const char* kXdotool = XDOTOOL;      // nullptr where it is not installed

// The share of the screen, from 0 to 1, that shows the desktop.
double DesktopShare(::Display* x) {
    ::Window root = 0;
    int left = 0, top = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(x, DefaultRootWindow(x), &root, &left, &top, &width, &height, &border, &depth);
    XImage* image = XGetImage(x, root, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return 1;
    size_t desktop = 0;
    for (int y = 0; y < static_cast<int>(height); ++y)
        for (int i = 0; i < static_cast<int>(width); ++i) desktop += (XGetPixel(image, i, y) & 0xffffff) == kDesktop;
    XDestroyImage(image);
    return static_cast<double>(desktop) / (static_cast<double>(width) * height);
}

// Whether the window shows and has the keyboard, where a key typed now goes.
bool HasTheKeyboard(::Display* x, ::Window window) {
    XWindowAttributes a{};
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    return focus == window && XGetWindowAttributes(x, window, &a) && a.map_state == IsViewable;
}

TEST(ScreenSize, TheSceneCoversTheScreenAfterEachChange) {
    ScratchFolder folder("screen_size");
    XServer host(folder);
    ASSERT_NE(host.name(), nullptr) << ReadFile(folder.path() / "xvfb.txt");
    XServer screen(folder, {XEPHYR, "-nolisten", "tcp", "-resizeable", "-screen", "1280x1024"},
                   {"PATH=/usr/bin:/bin", std::string("DISPLAY=") + host.name()}, "xephyr.txt");
    ASSERT_NE(screen.name(), nullptr) << ReadFile(folder.path() / "xephyr.txt");
    ::Display* x = XOpenDisplay(screen.name());
    ASSERT_NE(x, nullptr);
    // The desktop: one window of that colour as large as the screen gets.
    const ::Window desktop = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1600, 1200, 0, 0, kDesktop);
    XMapWindow(x, desktop);
    XSync(x, False);
    auto program = Start(folder.path(), screen.name(), "/s");
    const ::Window window = WaitForWindow(x, kTitle, *program);
    ASSERT_NE(window, 0u) << ReadFile(folder.path() / "stderr.txt");
    // Its first frame, which a sanitizer build on a busy machine is slow to draw.
    ASSERT_TRUE(Eventually([&] { return DesktopShare(x) == 0; }, 120)) << "the run never covered the screen";
    for (const char* size : {"1600x1200", "1024x768", "1280x1024"}) {
        const std::string xrandr = std::string("DISPLAY=") + screen.name() + " " + XRANDR + " -s " + size;
        ASSERT_EQ(std::system(xrandr.c_str()), 0) << xrandr;
        double share = 1;
        EXPECT_TRUE(Eventually([&] { return (share = DesktopShare(x)) == 0; }, 60))
            << size << ": " << share * 100 << " % of the screen shows the desktop";
        if (!kXdotool) continue;
        const std::string key = std::string("DISPLAY=") + screen.name() + " " + kXdotool + " key f";
        ASSERT_EQ(std::system(key.c_str()), 0) << key;
        // The full-screen window goes before the test window shows: the second F waits for it.
        ASSERT_TRUE(Eventually([&] { return DesktopShare(x) > 0 && HasTheKeyboard(x, window); }, 60))
            << size << ": F left no test window with the keyboard";
        ASSERT_EQ(std::system(key.c_str()), 0) << key;
        EXPECT_TRUE(Eventually([&] { return (share = DesktopShare(x)) == 0; }, 60))
            << size << ", F, F: " << share * 100 << " % of the screen shows the desktop";
    }
    ASSERT_FALSE(program->Ended()) << Describe(program->status()) << "\n" << ReadFile(folder.path() / "stderr.txt");
    program->Signal(SIGTERM);
    ASSERT_TRUE(program->Wait(60));
    EXPECT_EQ(Describe(program->status()), "exit 0");
    XCloseDisplay(x);
    if (!kXdotool) GTEST_SKIP() << "xdotool is not installed: F, F after each change was not tried";
}

}  // namespace
