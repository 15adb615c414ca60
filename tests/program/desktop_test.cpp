// The program under a user's keyboard and mouse (xdotool) on a desktop without a window manager:
// the keyboard after the settings sheet, a signal while dialogs are open, the outline of a drag.
#include <cstdlib>

#include "program_run.h"

#include <X11/Xutil.h>

namespace {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

// Windows come and go while the test looks at them.
int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(server_.name(), nullptr) << ReadFile(folder_.path() / "xvfb.txt");
        x_ = XOpenDisplay(server_.name());
        ASSERT_NE(x_, nullptr);
        XSetErrorHandler(IgnoreXError);
    }
    void TearDown() override {
        if (x_) XCloseDisplay(x_);  // before the server goes
    }

    // The program's window with the title, once it shows.
    ::Window Run(const char* args) {
        program_ = Start(folder_.path(), server_.name(), args);
        ::Window window = WaitForWindow(x_, kTitle, *program_);
        EXPECT_NE(window, 0u) << args << " showed no window: " << ReadFile(folder_.path() / "stderr.txt");
        return window;
    }
    void Xdo(const std::string& args) {
        const std::string command = "DISPLAY=" + std::string(server_.name()) + " xdotool " + args;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Presses the left button at (x, y), moves by (dx, dy) in steps and lets go.
    void Drag(int x, int y, int dx, int dy) {
        std::string moves = "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 mousedown 1";
        for (int i = 1; i <= 5; ++i)
            moves += " sleep 0.15 mousemove " + std::to_string(x + dx * i / 5) + " " + std::to_string(y + dy * i / 5);
        Xdo(moves + " sleep 0.3 mouseup 1");
    }
    ::Window Focus() {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(x_, &focus, &revert);
        return focus;
    }
    Box BoxOf(::Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(x_, w, &a);
        return Box{a.x, a.y, a.width, a.height};
    }
    // The viewable top-level windows.
    std::vector<::Window> Viewable() {
        ::Window root, parent, *children = nullptr;
        unsigned count = 0;
        std::vector<::Window> out;
        XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable) out.push_back(children[i]);
        }
        if (children) XFree(children);
        return out;
    }
    ScratchFolder folder_{"desktop"};
    XServer server_{folder_};
    ::Display* x_ = nullptr;
    std::unique_ptr<Process> program_;
};

TEST_F(Desktop, TheKeyboardComesBackAfterTheSettingsSheet) {
    const ::Window saver = Run("/s");
    ASSERT_NE(saver, 0u);
    ASSERT_TRUE(Eventually([&] { return Focus() == saver; }));
    Xdo("key a");  // the sheet, over the saver turned into the test window
    ASSERT_TRUE(Eventually([&] { return Viewable().size() == 2 && Focus() != saver; }));
    // At once: a key typed as the sheet appears still reaches it.
    Xdo("key Escape");
    ASSERT_TRUE(Eventually([&] { return Viewable().size() == 1; }));
    EXPECT_TRUE(Eventually([&] { return Focus() == saver; })) << "the focus went to " << Focus();
    Xdo("key Escape");
    ASSERT_TRUE(program_->Wait(60)) << "Esc did not end the run";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

TEST_F(Desktop, TermEndsTheRunWithTheDisplayDialogOverTheSheet) {
    const ::Window sheet = Run("/c");
    ASSERT_NE(sheet, 0u);
    const Box s = BoxOf(sheet);
    Xdo("mousemove " + std::to_string(s.x + 304) + " " + std::to_string(s.y + 311) + " click 1");  // "Press This..."
    ASSERT_TRUE(Eventually([&] { return Viewable().size() == 2; })) << "no display dialog";
    program_->Signal(SIGTERM);
    // It takes a fraction of a second; the bound leaves room for a loaded machine.
    ASSERT_TRUE(program_->Wait(10)) << "still running 10 s after SIGTERM";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

TEST_F(Desktop, DragsLeaveNoOutlineOnTheScreen) {
    const ::Window window = Run("/t");
    ASSERT_NE(window, 0u);
    const Box start = BoxOf(window);
    // By the caption, twice: each takes effect once the button is let go.
    Drag(start.x + 60, start.y + 10, 150, 100);
    ASSERT_TRUE(Eventually([&] { return BoxOf(window).x == start.x + 150; })) << "the first drag did not move the window";
    Drag(start.x + 210, start.y + 110, 100, 60);
    ASSERT_TRUE(Eventually([&] { return BoxOf(window).x == start.x + 250; })) << "the second drag did not move the window";
    EXPECT_EQ(BoxOf(window).y, start.y + 160);
    Eventually([&] { return Viewable().size() == 1; });
    EXPECT_EQ(Viewable().size(), 1u);

    // The outline (its pen's complement over the black desktop) anywhere outside the window.
    const Box last = BoxOf(window);
    XWindowAttributes root{};
    XGetWindowAttributes(x_, DefaultRootWindow(x_), &root);
    XImage* shot = XGetImage(x_, DefaultRootWindow(x_), 0, 0, root.width, root.height, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    int outline = 0;
    for (int y = 0; y < root.height; ++y)
        for (int x = 0; x < root.width; ++x) {
            const bool inside = x >= last.x && x < last.x + last.width && y >= last.y && y < last.y + last.height;
            if (!inside && (XGetPixel(shot, x, y) & 0xFFFFFF) == 0x7F7F7F) ++outline;
        }
    XDestroyImage(shot);
    EXPECT_EQ(outline, 0);
}

}  // namespace
