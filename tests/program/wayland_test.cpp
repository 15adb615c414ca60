// The program on a Wayland compositor (weston, drawing into a window on the test's own Xvfb,
// which gives it a seat; DISPLAY unset for the program): the ends of a run, the full-screen
// state, the sheet's parent, what follows the sheet, minimising, drags.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "program_run.h"

#include <X11/Xutil.h>

namespace {

constexpr const char* kSocket = "wayland-oceliva";
constexpr int kPanelRows = 32;  // weston's panel along the top of its output

class Weston : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(server_.name(), nullptr) << ReadFile(folder_.path() / "xvfb.txt");
        // A socket's path has room for about a hundred bytes: the scratch folder is too deep.
        char runtime[] = "/tmp/oceliva-wayland-XXXXXX";
        ASSERT_NE(mkdtemp(runtime), nullptr);
        runtime_ = runtime;
        weston_ = std::make_unique<Process>(
            Arguments(),
            std::vector<std::string>{"PATH=/usr/bin:/bin", std::string("DISPLAY=") + server_.name(),
                                     "XDG_RUNTIME_DIR=" + runtime_.string(), "HOME=" + folder_.path().string()},
            (folder_.path() / "weston.txt").string());
        x_ = XOpenDisplay(server_.name());
        ASSERT_NE(x_, nullptr);
        XSetErrorHandler(IgnoreXError);
        // Ready once its desktop shell has drawn the panel (the kiosk shell draws nothing).
        ASSERT_TRUE(Eventually([&] {
            return std::filesystem::exists(runtime_ / kSocket) && (output_ = Output()) != 0 && (!panel_ || BlackAtTheTop() < 0.5);
        }, 60)) << "weston did not start: " << ReadFile(folder_.path() / "weston.txt");
        // Weston takes the pointer where it comes into an output's window and follows its moves from
        // there: one already inside as weston started (the screen's middle) pressed where weston
        // guessed it was, at times the panel's launcher. Out of every output, each move in is seen.
        Xdo("mousemove " + std::to_string(DisplayWidth(x_, 0) - 1) + " " + std::to_string(DisplayHeight(x_, 0) - 1));
        // Weston takes the keys its window receives; the X focus stays there for the whole test.
        Xdo("windowfocus " + std::to_string(output_));
    }
    void TearDown() override {
        program_.reset();
        weston_.reset();
        if (x_) XCloseDisplay(x_);  // before the server goes
        std::error_code ignored;
        std::filesystem::remove_all(runtime_, ignored);
    }

    std::vector<std::string> Arguments() const {
        std::vector<std::string> args{WESTON, "--backend=x11-backend.so", "--no-config", "--idle-time=0",
                                      std::string("--socket=") + kSocket};
        if (pixman_) args.push_back("--use-pixman");
        args.insert(args.end(), westonOptions_.begin(), westonOptions_.end());
        return args;
    }
    // The windows weston shows its outputs in: the viewable windows on the server, bottom first.
    std::vector<::Window> Outputs() {
        ::Window root, parent, *children = nullptr;
        unsigned count = 0;
        std::vector<::Window> found;
        XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable) found.push_back(children[i]);
        }
        if (children) XFree(children);
        return found;
    }
    // The topmost, the one that shows.
    ::Window Output() {
        const std::vector<::Window> outputs = Outputs();
        return outputs.empty() ? 0 : outputs.back();
    }

    // The program on weston, once it has drawn a few frames; `extra` adds variables ("NAME=value").
    void Run(const std::string& args, const std::vector<std::string>& extra = {}) {
        const auto shown = folder_.path() / "shown.png";
        std::filesystem::remove(shown);
        std::vector<std::string> env = ProgramEnvironment(folder_.path(), nullptr);
        for (auto& v : env)
            if (v.rfind("XDG_RUNTIME_DIR=", 0) == 0) v = "XDG_RUNTIME_DIR=" + runtime_.string();
        env.push_back(std::string("WAYLAND_DISPLAY=") + kSocket);
        env.push_back("OCELIVA_CAPTURE=" + shown.string());
        // The scene draws frame after frame; the settings sheet (/c) once, when it shows whole.
        env.push_back(std::string("OCELIVA_CAPTURE_FRAME=") + (args == "/c" ? "1" : "5"));
        env.insert(env.end(), extra.begin(), extra.end());
        program_ = std::make_unique<Process>(std::vector<std::string>{OCELIVA_PROGRAM, args}, env,
                                             (folder_.path() / "stderr.txt").string());
        ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(shown) || program_->Ended(); }, 120));
        ASSERT_FALSE(program_->Ended()) << args << " ended at once: " << ReadFile(folder_.path() / "stderr.txt");
    }
    // How often the program's protocol log (WAYLAND_DEBUG=client) shows the event, as in
    // "wl_keyboard@21.enter(".
    int Logged(const std::string& object, const std::string& event) {
        std::istringstream in(ReadFile(folder_.path() / "stderr.txt"));
        int times = 0;
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find(object + "@");
            times += at != std::string::npos && line.find("." + event + "(", at) != std::string::npos;
        }
        return times;
    }
    // Keys typed into weston's window go to the Wayland window that has its keyboard.
    void Key(const char* key) { Xdo(std::string("key ") + key); }
    void Xdo(const std::string& args) {
        const std::string command = "DISPLAY=" + std::string(server_.name()) + " xdotool " + args;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // The share of the output's top rows that are black, as the saver's water is and the panel is not.
    double BlackAtTheTop() { return BlackAtTheTop(output_); }
    double BlackAtTheTop(::Window output) { return ShareOf(output, 0, kPanelRows); }
    // The share of the output's pixels, or of its top `rows`, that are of the colour (0xRRGGBB).
    double ShareOf(::Window output, unsigned long rgb, int rows = 0) {
        XWindowAttributes a{};
        XGetWindowAttributes(x_, output, &a);
        if (!rows) rows = a.height;
        XImage* shot = XGetImage(x_, output, 0, 0, a.width, rows, AllPlanes, ZPixmap);
        if (!shot) return 0;
        int same = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < a.width; ++x) same += (XGetPixel(shot, x, y) & 0xFFFFFF) == rgb;
        XDestroyImage(shot);
        return double(same) / (a.width * rows);
    }

    std::vector<std::string> westonOptions_;  // set by a derived fixture before SetUp
    // Weston's GL renderer paints an output nothing covers; the pixman one leaves it as it was.
    bool pixman_ = true;
    bool panel_ = true;  // the desktop shell's, along the top
    ScratchFolder folder_{"wayland"};
    // Wide enough for two outputs of the saver's smallest mode side by side.
    XServer server_{folder_, {XVFB, "-nolisten", "tcp", "-screen", "0", "1320x768x24"}, {"PATH=/usr/bin:/bin"}, "xvfb.txt"};
    std::filesystem::path runtime_;
    std::unique_ptr<Process> weston_;
    ::Display* x_ = nullptr;
    ::Window output_ = 0;
    std::unique_ptr<Process> program_;
};

// Another library (the window decorations' text) holds fontconfig until the process ends.
TEST_F(Weston, TheTestWindowAndTheSettingsEndWithZeroOnEscAndTerm) {
    const struct {
        const char* args;
        bool escape;  // else SIGTERM
    } cases[] = {{"/t", true}, {"/t", false}, {"/c", true}, {"/c", false}};
    for (const auto& c : cases) {
        const std::string what = std::string(c.args) + (c.escape ? " ended by Esc" : " ended by SIGTERM");
        Run(c.args, {"WAYLAND_DEBUG=client"});
        if (HasFatalFailure()) return;
        if (c.escape) {
            // The keyboard comes to a new window a moment after it shows.
            ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter"); })) << what << ": the keyboard never came";
            Key("Escape");
        } else {
            program_->Signal(SIGTERM);
        }
        ASSERT_TRUE(program_->Wait(30)) << what << ": still running";
        EXPECT_EQ(Describe(program_->status()), "exit 0") << what;
        EXPECT_EQ(ProgramLines(ReadFile(folder_.path() / "stderr.txt")), std::vector<std::string>{}) << what;
    }
}

TEST_F(Weston, TheSaverIsFullScreenOverThePanel) {
    Run("/s");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(Eventually([&] { return BlackAtTheTop() > 0.5; }, 10))
        << "the top rows are " << BlackAtTheTop() * 100 << "% black";
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->Wait(30));
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// A lost compositor is a lost display, as a lost X server is.
TEST_F(Weston, TheCompositorGoingEndsTheRunWithOneLine) {
    Run("/t");
    if (HasFatalFailure()) return;
    weston_->Signal(SIGKILL);
    ASSERT_TRUE(program_->Wait(30)) << "still running after its compositor went";
    EXPECT_EQ(Describe(program_->status()), "exit 1");
    const std::string err = ReadFile(folder_.path() / "stderr.txt");
    EXPECT_EQ(ProgramLines(err), std::vector<std::string>{std::string("oceliva: lost the connection to display \"") +
                                                          kSocket + "\""})
        << err;
}

// A Wayland session names Xwayland's display as well (here the Xvfb weston draws into): the window
// is the compositor's all the same, and an X11 one only when X11 is asked for.
TEST_F(Weston, WithBothDisplaysNamedTheWindowIsTheCompositorsUnlessX11IsAskedFor) {
    const std::string display = std::string("DISPLAY=") + server_.name();
    const struct {
        const char* what;
        std::vector<std::string> extra;
        bool wayland;
    } cases[] = {{"DISPLAY and WAYLAND_DISPLAY", {display}, true},
                 {"and SDL_VIDEODRIVER=x11", {display, "SDL_VIDEODRIVER=x11"}, false}};
    for (const auto& c : cases) {
        std::vector<std::string> extra = c.extra;
        extra.push_back("WAYLAND_DEBUG=client");
        Run("/t", extra);
        if (HasFatalFailure()) return;
        EXPECT_EQ(!ViewableNamed(x_, kTitle).empty(), !c.wayland) << c.what << ": an X11 window";
        EXPECT_EQ(Logged("xdg_surface", "get_toplevel") > 0, c.wayland) << c.what << ": a Wayland window";
        program_->Signal(SIGTERM);
        ASSERT_TRUE(program_->Wait(30)) << c.what;
        EXPECT_EQ(Describe(program_->status()), "exit 0") << c.what;
    }
}

// Two outputs of the saver's smallest mode, side by side on the Xvfb in two windows of weston's;
// outputs_[0] shows the compositor's first output, the scene's.
class TwoOutputs : public Weston {
protected:
    TwoOutputs() {
        westonOptions_ = {"--output-count=2", "--width=640", "--height=480"};
        pixman_ = false;
    }
    void SetUp() override {
        Weston::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Eventually([&] { return (outputs_ = Outputs()).size() == 2; })) << "weston showed no second output";
        XMoveWindow(x_, outputs_[0], 660, 0);  // from under the other: both are put at the origin
        XSync(x_, False);
        ASSERT_TRUE(Eventually([&] { return BlackAtTheTop(outputs_[0]) < 0.5 && BlackAtTheTop(outputs_[1]) < 0.5; }))
            << "no panel on each output";
    }
    std::vector<::Window> outputs_;
};

TEST_F(TwoOutputs, TheSaverCoversEachOutput) {
    Run("/s");
    if (HasFatalFailure()) return;
    for (size_t i = 0; i < outputs_.size(); ++i)
        EXPECT_TRUE(Eventually([&] { return BlackAtTheTop(outputs_[i]) > 0.5; }, 10))
            << "output " << i << ": the top rows are " << BlackAtTheTop(outputs_[i]) * 100 << "% black";
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->Wait(30));
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// The settings sheet from a full-screen run is seen wherever the compositor puts it, under the
// pointer; once it closes, the main window is full screen on the first output again, the black one
// covers the second, and the keys go where they went before. The black window lay over the sheet
// and the test window on its output; and the main window grew to full screen from where the
// compositor had centred its smaller frame, over the second output for a moment, where SDL
// minimized the black window it found full screen.
TEST_F(TwoOutputs, TheSettingsSheetIsSeenAndAfterItBothOutputsAreCoveredAndEscEndsTheRun) {
    const struct {
        const char* what;
        size_t pointer;   // the output under the pointer as A is typed
        const char* key;  // closes the sheet
    } cases[] = {{"OK with the pointer on the first output", 0, "Return"},
                 {"Cancel with the pointer on the second output", 1, "Escape"}};
    constexpr unsigned long kSheetFace = 0xD4D0C8;
    for (const auto& c : cases) {
        Run("/s", {"WAYLAND_DEBUG=client"});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter") > 0; })) << c.what << ": the keyboard never came";
        Xdo("mousemove --window " + std::to_string(outputs_[c.pointer]) + " 320 240");
        const int entered = Logged("wl_keyboard", "enter");
        Key("a");
        ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter") > entered; }))
            << c.what << ": the sheet never took the keyboard";
        EXPECT_TRUE(Eventually([&] { return ShareOf(outputs_[0], kSheetFace) + ShareOf(outputs_[1], kSheetFace) > 0.2; }, 10))
            << c.what << ": the sheet is not seen";
        Key(c.key);
        ASSERT_TRUE(Eventually([&] { return BlackAtTheTop(outputs_[0]) > 0.5; }, 10))
            << c.what << ": the first output is not covered again";
        std::this_thread::sleep_for(std::chrono::seconds(2));  // the compositor puts it in place
        for (size_t i = 0; i < outputs_.size(); ++i)
            EXPECT_GT(BlackAtTheTop(outputs_[i]), 0.5) << c.what << ": output " << i << " is not covered";
        EXPECT_EQ(Logged("xdg_toplevel", "set_minimized"), 0) << c.what << ": a window was minimized";
        Key("Escape");
        EXPECT_TRUE(program_->Wait(10)) << c.what << ": Esc did not end the run";
        EXPECT_EQ(Describe(program_->status()), "exit 0") << c.what;
    }
}

// The parent is what lets a compositor hand the keyboard back to the owner when the sheet goes.
TEST_F(Weston, TheSettingsSheetIsAChildOfTheTestWindow) {
    Run("/t", {"WAYLAND_DEBUG=client"});  // the requests on standard error
    if (HasFatalFailure()) return;
    const auto log = folder_.path() / "stderr.txt";
    const std::string start = ReadFile(log);
    const std::string request = "get_toplevel(new id xdg_toplevel@";
    const size_t at = start.find(request);
    ASSERT_NE(at, std::string::npos) << "no window was made";
    const std::string window = "xdg_toplevel@" + start.substr(at + request.size(), start.find(')', at) - at - request.size());
    ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter"); })) << "the keyboard never came";
    Key("a");
    Eventually([&] { return Logged("xdg_toplevel", "set_parent"); });
    EXPECT_NE(ReadFile(log).find(".set_parent(" + window + ")"), std::string::npos) << "the sheet is no child of " << window;
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->Wait(30));
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// The sheet's window is gone when the click comes: nothing of it may answer the compositor then,
// its toplevel least of all, whichever surface the click lands on.
TEST_F(Weston, AClickAfterTheSettingsSheetLeavesTheSaverRunning) {
    Run("/s", {"WAYLAND_DEBUG=client"});
    if (HasFatalFailure()) return;
    const auto log = folder_.path() / "stderr.txt";
    ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter") > 0; })) << "the keyboard never came";
    Key("a");
    ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter") > 1; })) << "the sheet never took the keyboard";
    const std::string shown = ReadFile(log);
    const size_t parent = shown.find(".set_parent(");
    ASSERT_NE(parent, std::string::npos) << "the sheet has no parent";
    const size_t at = shown.rfind("xdg_toplevel@", parent);
    const std::string sheet = shown.substr(at, parent - at);
    Key("Return");
    ASSERT_TRUE(Eventually([&] { return BlackAtTheTop() > 0.5; }, 10)) << "OK did not bring the saver back over the panel";
    EXPECT_TRUE(Eventually([&] { return ReadFile(log).find("-> " + sheet + ".destroy()") != std::string::npos; }, 10))
        << "the sheet's " << sheet << " outlived its window";
    Xdo("mousemove 600 300 click 1");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_FALSE(program_->Ended()) << "ended by the click: " << Describe(program_->status());
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->Wait(30));
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// A Wayland client cannot warp the pointer, and nothing may lock it in place of a warp: a lock
// as the window left full screen took the clicks and the motion that came next.
TEST_F(Weston, LeavingFullScreenLeavesThePointerFree) {
    const struct {
        const char* args;
        std::vector<const char*> keys;  // into and out of full screen, the last out of it
    } cases[] = {{"/s", {"a"}}, {"/t", {"f", "f"}}};
    const auto covered = [&](bool full) { return Eventually([&] { return (BlackAtTheTop() > 0.5) == full; }, 10); };
    for (const auto& c : cases) {
        Run(c.args, {"WAYLAND_DEBUG=client"});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter") > 0; })) << c.args << ": the keyboard never came";
        for (size_t i = 0; i < c.keys.size(); ++i) {
            const bool last = i + 1 == c.keys.size();
            const bool full = (c.keys.size() - i) % 2 == 1;
            ASSERT_TRUE(covered(full)) << c.args << ": not " << (full ? "full screen" : "windowed") << " before " << c.keys[i];
            if (last) {  // over the full-screen window, which SDL would warp the pointer back into
                Xdo("mousemove 500 300");
                ASSERT_TRUE(Eventually([&] { return Logged("wl_pointer", "enter") > Logged("wl_pointer", "leave"); }))
                    << c.args << ": the pointer never came";
            }
            Key(c.keys[i]);
        }
        ASSERT_TRUE(covered(false)) << c.args << ": still full screen";
        EXPECT_EQ(Logged("zwp_pointer_constraints_v1", "lock_pointer"), 0) << c.args << ": the pointer was locked";
        EXPECT_EQ(Logged("zwp_pointer_constraints_v1", "confine_pointer"), 0) << c.args << ": the pointer was confined";
        program_->Signal(SIGTERM);
        ASSERT_TRUE(program_->Wait(30)) << c.args;
        EXPECT_EQ(Describe(program_->status()), "exit 0") << c.args;
    }
}

// Where on weston's output the test window's scene is: the black pixels below the panel.
struct Scene {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty while nothing is black
    std::vector<unsigned long> pixels;               // what the window shows, row by row
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

Scene SceneOn(::Display* x, ::Window output) {
    XWindowAttributes a{};
    XGetWindowAttributes(x, output, &a);
    XImage* shot = XGetImage(x, output, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    Scene s;
    if (!shot) return s;
    const auto black = [&](int px, int y) { return (XGetPixel(shot, px, y) & 0xFFFFFF) == 0; };
    // Its rows hold a run of water; its columns are mostly water, unlike the desktop's odd black pixel;
    // so are its rows then, which plankton and the pointer may cut into runs shorter than that.
    s.top = a.height;
    for (int y = kPanelRows; y < a.height; ++y) {
        int run = 0, longest = 0;
        for (int px = 0; px < a.width; ++px) longest = std::max(longest, run = black(px, y) ? run + 1 : 0);
        if (longest >= 40) s.top = std::min(s.top, y), s.bottom = y;
    }
    s.left = a.width;
    for (int px = 0; px < a.width && s.bottom >= s.top; ++px) {
        int water = 0;
        for (int y = s.top; y <= s.bottom; ++y) water += black(px, y);
        if (water * 2 > s.Height()) s.left = std::min(s.left, px), s.right = px;
    }
    if (s.right >= s.left) s.top = a.height, s.bottom = -1;
    for (int y = kPanelRows; y < a.height && s.right >= s.left; ++y) {
        int water = 0;
        for (int px = s.left; px <= s.right; ++px) water += black(px, y);
        if (water * 2 > s.Width()) s.top = std::min(s.top, y), s.bottom = y;
    }
    for (int y = s.top; y <= s.bottom; ++y)
        for (int px = s.left; px <= s.right; ++px) s.pixels.push_back(XGetPixel(shot, px, y));
    XDestroyImage(shot);
    return s;
}

// The scene once it holds still: the compositor shows the window at its size where it is.
bool Settled(::Display* x, ::Window output, Scene* scene) {
    return Eventually([&] {
        const Scene first = SceneOn(x, output);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        *scene = SceneOn(x, output);
        return scene->Width() > 100 && scene->left == first.left && scene->top == first.top &&
               scene->Width() == first.Width() && scene->Height() == first.Height();
    });
}

// A Wayland client cannot place its window: the caption is the compositor's to move, an edge
// gives the window its new size when let go, and frames go on after either.
TEST_F(Weston, DragsOfTheTestWindowMoveOrSizeItAndFramesGoOn) {
    const struct {
        const char* what;
        bool caption;  // towards the middle of the output; else the bottom-right corner outwards
        int dx, dy;
    } cases[] = {{"a caption drag", true, 100, 60}, {"a corner drag", false, 60, 45}, {"a second caption drag", true, 100, 60}};
    Run("/t");
    if (HasFatalFailure()) return;
    XWindowAttributes output{};
    XGetWindowAttributes(x_, output_, &output);
    Scene before;
    ASSERT_TRUE(Settled(x_, output_, &before)) << "no test window";
    // The press may reach the saver, at idle priority, late: the compositor takes the move only
    // while the button is still down.
    constexpr const char* kHold = "3";
    for (const auto& c : cases) {
        int dx = c.dx, dy = c.dy;
        if (c.caption) {
            if (before.left + before.Width() / 2 > output.width / 2) dx = -dx;
            if (before.top + before.Height() / 2 > output.height / 2) dy = -dy;
            Xdo(DragMoves(before.left + 60, before.top - 10, dx, dy, kHold));
        } else {
            Xdo(DragMoves(before.right + 2, before.bottom + 2, dx, dy, kHold));
        }
        Scene after;
        const bool placed = Eventually([&] {
            after = SceneOn(x_, output_);
            if (c.caption)
                return after.left == before.left + dx && after.top == before.top + dy && after.Width() == before.Width() &&
                       after.Height() == before.Height();
            return after.left == before.left && after.top == before.top && after.Width() > before.Width() + 30 &&
                   after.Height() > before.Height() + 20;
        }, 10);
        EXPECT_TRUE(placed) << c.what << ": the scene was " << before.Width() << "x" << before.Height() << " at "
                            << before.left << "," << before.top << ", is " << after.Width() << "x" << after.Height()
                            << " at " << after.left << "," << after.top;
        ASSERT_FALSE(program_->Ended()) << c.what << ": " << Describe(program_->status());
        const Scene shown = after;
        EXPECT_TRUE(Eventually([&] { return SceneOn(x_, output_).pixels != shown.pixels; }, 10))
            << c.what << ": no frame was presented after the button was let go";
        ASSERT_TRUE(Settled(x_, output_, &before)) << c.what << ": the window did not settle";
    }
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->Wait(30));
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// The minimise button asks the compositor to minimise the test window, whose toplevel lives on;
// brought back by weston's window switcher (Super+Tab), it has the keyboard and its frames go on.
TEST_F(Weston, TheMinimiseButtonHandsTheTestWindowToTheCompositorUntilItComesBack) {
    Run("/t", {"WAYLAND_DEBUG=client"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter") > 0; })) << "the keyboard never came";
    Scene before;
    ASSERT_TRUE(Settled(x_, output_, &before)) << "no test window";
    // 27 pixels in from the scene's right edge, 12 above its top: the caption's minimise button,
    // clicked once weston has the pointer there. It takes the pointer where it comes into its
    // output's window (it follows moves from there), and presses where it had it last.
    XWindowAttributes output{};
    XGetWindowAttributes(x_, output_, &output);
    Xdo("mousemove 10 " + std::to_string(output.height + 10) + " sleep 0.2 mousemove " + std::to_string(before.right - 27) +
        " " + std::to_string(before.top - 12));
    ASSERT_TRUE(Eventually([&] { return Logged("wl_pointer", "enter") > 0; })) << "the pointer never came";
    Xdo("click 1");
    EXPECT_TRUE(Eventually([&] { return Logged("xdg_toplevel", "set_minimized") == 1; }, 10)) << "not minimised";
    EXPECT_TRUE(Eventually([&] { return SceneOn(x_, output_).Width() <= 0; }, 10)) << "the scene still shows";
    EXPECT_EQ(Logged("xdg_toplevel", "destroy"), 0) << "the toplevel was destroyed";
    EXPECT_EQ(Logged("xdg_surface", "destroy"), 0) << "the xdg_surface was destroyed";
    const int entered = Logged("wl_keyboard", "enter");
    Xdo("keydown super key Tab keyup super");
    EXPECT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter") > entered; }, 10)) << "the keyboard never came back";
    Scene back;
    ASSERT_TRUE(Settled(x_, output_, &back)) << "the window did not come back";
    EXPECT_TRUE(Eventually([&] { return SceneOn(x_, output_).pixels != back.pixels; }, 10)) << "no frames after it came back";
    Key("Escape");
    ASSERT_TRUE(program_->Wait(30)) << "Esc did not end the run";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// One press on the caption asks the compositor for one move, whether it takes it (a slow drag) or
// saw the button let go first (a quick one, whose release then comes to the window); and the
// compositor, which sizes the window, is told its least size and no most, before and after a drag.
TEST_F(Weston, ACaptionPressAsksForOneMoveAndTheCompositorKnowsTheLeastSize) {
    Run("/t", {"WAYLAND_DEBUG=client"});
    if (HasFatalFailure()) return;
    Scene before;
    ASSERT_TRUE(Settled(x_, output_, &before)) << "no test window";
    const auto log = folder_.path() / "stderr.txt";
    // Press, 40 pixels along the caption and release, in one burst.
    constexpr int kQuick = 3;
    const std::string y = " " + std::to_string(before.top - 10);
    for (int i = 0; i < kQuick; ++i)
        Xdo("mousemove " + std::to_string(before.left + 60) + y + " sleep 0.5 mousedown 1 mousemove " +
            std::to_string(before.left + 80) + y + " mousemove " + std::to_string(before.left + 100) + y + " mouseup 1 sleep 0.5");
    Xdo(DragMoves(before.left + 100, before.top - 10, 40, 0, "3"));
    EXPECT_TRUE(Eventually([&] { return Logged("xdg_toplevel", "move") >= kQuick + 1; }, 10)) << "a press asked for no move";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(Logged("xdg_toplevel", "move"), kQuick + 1);

    ASSERT_TRUE(Settled(x_, output_, &before)) << "the window did not settle";
    // The frames the compositor shows are of the window's size (the pointer's images are smaller).
    const auto shown = [&] {
        std::istringstream in(ReadFile(log));
        int width = 0, height = 0;
        for (std::string line; std::getline(in, line);) {
            int w = 0, h = 0;
            const size_t at = line.find(".create_buffer(new id wl_buffer@");
            if (at != std::string::npos && std::sscanf(line.c_str() + at, ".create_buffer(new id wl_buffer@%*d, %*d, %d, %d", &w, &h) == 2 && w > 100)
                width = w, height = h;
        }
        return std::to_string(width) + ", " + std::to_string(height);
    };
    const std::string start = shown();
    Xdo(DragMoves(before.right + 2, before.bottom + 2, 60, 45, "1"));
    ASSERT_TRUE(Eventually([&] { return shown() != start; }, 10)) << "the corner drag left the window at " << start;
    const auto last = [&](const std::string& request) {
        const std::string text = ReadFile(log);
        const size_t at = text.rfind(request + "(");
        return at == std::string::npos ? std::string("none") : text.substr(at + request.size() + 1, text.find(')', at) - at - request.size() - 1);
    };
    int leastWidth = 0, leastHeight = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(last(".set_min_size").c_str(), "%d, %d", &leastWidth, &leastHeight), 2) << last(".set_min_size");
    ASSERT_EQ(std::sscanf(shown().c_str(), "%d, %d", &width, &height), 2);
    EXPECT_TRUE(leastWidth > 0 && leastHeight > 0 && leastWidth < width && leastHeight < height)
        << "least " << last(".set_min_size") << " for a window of " << shown() << ", was " << start;
    EXPECT_EQ(last(".set_max_size"), "0, 0") << "for a window of " << shown() << ", was " << start;
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->Wait(30));
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// How often the program shifted its window itself as it took a new size (wl_surface.attach with an
// offset), which weston honours and sway and KWin ignore.
int ShiftedAttaches(const std::string& log) {
    std::istringstream in(log);
    int shifted = 0;
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(".attach(wl_buffer@");
        int dx = 0, dy = 0;
        if (at != std::string::npos && std::sscanf(line.c_str() + at, ".attach(wl_buffer@%*d, %d, %d)", &dx, &dy) == 2)
            shifted += dx != 0 || dy != 0;
    }
    return shifted;
}

// A drag of the left or top edge, or of the top-left corner, moves the edge dragged and keeps the
// one across from it, as on X11; the test window keeps to 4:3 by moving a third. Each press asks
// the compositor to size the window from that edge (xdg_toplevel.resize), which places it as it
// sizes it: the window never shifts itself.
TEST_F(Weston, EdgeDragsOfTheTestWindowMoveTheEdgeDragged) {
    // How far an edge of the scene goes: `by` pixels or, where the 4:3 rule has its say, at least
    // as far that way (0: not inwards).
    struct Shift {
        int by = 0;
        bool atLeast = false;
        bool Holds(int moved) const { return !atLeast ? moved == by : by < 0 ? moved <= by : moved >= by; }
    };
    const struct {
        const char* what;
        int gripX, gripY;  // -1 the left or top border, 0 its middle
        int dx, dy;
        Shift left, top, right, bottom;
    } cases[] = {
        {"a left edge drag inwards", -1, 0, 40, 0, {40}, {0}, {0}, {-20, true}},
        {"a top edge drag inwards", 0, -1, 0, 30, {0}, {30}, {-30, true}, {0}},
        {"a top-left corner drag outwards", -1, -1, -40, -30, {-40}, {-30}, {0, true}, {0, true}},
    };
    Run("/t", {"WAYLAND_DEBUG=client"});
    if (HasFatalFailure()) return;
    XWindowAttributes output{};
    XGetWindowAttributes(x_, output_, &output);
    Scene before;
    ASSERT_TRUE(Settled(x_, output_, &before)) << "no test window";
    // In the middle of the output first, with room around it; the compositor moves it there.
    constexpr const char* kHold = "3";
    const int dx = output.width / 2 - (before.left + before.right) / 2;
    const int dy = (output.height + kPanelRows) / 2 - (before.top + before.bottom) / 2;
    Xdo(DragMoves(before.left + 60, before.top - 10, dx, dy, kHold));
    const Scene start = before;
    ASSERT_TRUE(Eventually([&] { return Settled(x_, output_, &before) && before.left == start.left + dx && before.top == start.top + dy; }, 20))
        << "the caption drag left the scene at " << before.left << "," << before.top;
    for (const auto& c : cases) {
        // The left border is 4 pixels wide, the top one 4 over the caption's 19.
        const int x = c.gripX < 0 ? before.left - 2 : (before.left + before.right) / 2;
        const int y = c.gripY < 0 ? before.top - 21 : (before.top + before.bottom) / 2;
        const int resizes = Logged("xdg_toplevel", "resize");
        Xdo(DragMoves(x, y, c.dx, c.dy, kHold));
        EXPECT_TRUE(Eventually([&] { return Logged("xdg_toplevel", "resize") > resizes; }, 10)) << c.what << ": no request to size the window";
        EXPECT_EQ(Logged("xdg_toplevel", "resize"), resizes + 1) << c.what;
        Scene after;
        const bool sized = Eventually([&] {
            after = SceneOn(x_, output_);
            return c.left.Holds(after.left - before.left) && c.top.Holds(after.top - before.top) &&
                   c.right.Holds(after.right - before.right) && c.bottom.Holds(after.bottom - before.bottom);
        }, 10);
        EXPECT_TRUE(sized) << c.what << ": the scene's edges (left, top, right, bottom) were " << before.left << ", "
                           << before.top << ", " << before.right << ", " << before.bottom << " and are " << after.left
                           << ", " << after.top << ", " << after.right << ", " << after.bottom;
        ASSERT_FALSE(program_->Ended()) << c.what << ": " << Describe(program_->status());
        const Scene shown = after;
        EXPECT_TRUE(Eventually([&] { return SceneOn(x_, output_).pixels != shown.pixels; }, 10))
            << c.what << ": no frame was presented after the button was let go";
        ASSERT_TRUE(Settled(x_, output_, &before)) << c.what << ": the window did not settle";
    }
    EXPECT_EQ(ShiftedAttaches(ReadFile(folder_.path() / "stderr.txt")), 0) << "the window shifted itself";
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->Wait(30));
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// A size drag the compositor starts itself (weston's Super and the right button, from the quarter of
// the window nearest the corner it sizes) is followed as an edge drag is: the window takes each
// size weston proposes, kept to 4:3, and weston keeps the corner across from it in place.
TEST_F(Weston, TheCompositorsOwnSizeDragOfTheTestWindowIsFollowed) {
    Run("/t", {"WAYLAND_DEBUG=client"});
    if (HasFatalFailure()) return;
    Scene before;
    ASSERT_TRUE(Settled(x_, output_, &before)) << "no test window";
    const int x = before.right - before.Width() / 6, y = before.bottom - before.Height() / 6;
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 keydown super sleep 0.2 mousedown 3" +
        [&] {
            std::string moves;
            for (int i = 1; i <= 5; ++i)
                moves += " sleep 0.15 mousemove " + std::to_string(x + 80 * i / 5) + " " + std::to_string(y + 60 * i / 5);
            return moves;
        }() + " sleep 1 mouseup 3 sleep 0.2 keyup super");
    Scene after;
    const bool sized = Eventually([&] {
        after = SceneOn(x_, output_);
        return after.left == before.left && after.top == before.top && after.Width() > before.Width() + 40 &&
               after.Height() > before.Height() + 30;
    }, 10);
    EXPECT_TRUE(sized) << "the scene was " << before.Width() << "x" << before.Height() << " at " << before.left << ","
                       << before.top << ", is " << after.Width() << "x" << after.Height() << " at " << after.left << ","
                       << after.top;
    ASSERT_TRUE(Settled(x_, output_, &after)) << "the window did not settle";
    // The 4:3 rule is the window's width to its height below the caption: what it grew by in width
    // and in height keeps to it too. The frames the compositor shows are of the window's size (the
    // pointer's images are smaller).
    std::vector<std::pair<int, int>> sizes;
    std::istringstream in(ReadFile(folder_.path() / "stderr.txt"));
    for (std::string line; std::getline(in, line);) {
        int w = 0, h = 0;
        const size_t at = line.find(".create_buffer(new id wl_buffer@");
        if (at != std::string::npos && std::sscanf(line.c_str() + at, ".create_buffer(new id wl_buffer@%*d, %*d, %d, %d", &w, &h) == 2 && w > 100)
            sizes.emplace_back(w, h);
    }
    ASSERT_FALSE(sizes.empty());
    const auto [width, height] = sizes.back();
    EXPECT_NEAR((width - sizes.front().first) * 3, (height - sizes.front().second) * 4, 8)
        << "not kept to 4:3: " << sizes.front().first << "x" << sizes.front().second << ", then " << width << "x" << height;
    EXPECT_EQ(Logged("xdg_toplevel", "resize"), 0) << "the program asked for a size drag of its own";
    const Scene shown = after;
    EXPECT_TRUE(Eventually([&] { return SceneOn(x_, output_).pixels != shown.pixels; }, 10)) << "no frames after the drag";
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->Wait(30));
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// The share of grey pixels (red, green and blue alike) in the caption's lowest rows but one, below
// its title and left of its buttons: the inactive caption is grey, the active one blue.
double GreyInCaption(::Display* x, ::Window output, const Scene& s) {
    XImage* shot = XGetImage(x, output, s.left + 20, s.top - 3, static_cast<unsigned>(s.Width() - 65), 1, AllPlanes, ZPixmap);
    if (!shot) return 0;
    int grey = 0;
    for (int px = 0; px < shot->width; ++px) {
        const unsigned long p = XGetPixel(shot, px, 0);
        grey += ((p >> 16) & 0xFF) == ((p >> 8) & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF);
    }
    const double share = double(grey) / shot->width;
    XDestroyImage(shot);
    return share;
}

// While another client has the keyboard the caption is inactive, as on X11, and a click gives the
// keyboard back and lights it again. The terminal opens on the second output, under the pointer,
// where it covers nothing of the test window's.
TEST_F(TwoOutputs, TheCaptionIsInactiveWhileATerminalHasTheKeyboard) {
    if (!WESTON_TERMINAL) GTEST_SKIP() << "weston-terminal is not installed";
    Run("/t", {"WAYLAND_DEBUG=client"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter") > 0; })) << "the keyboard never came";
    Scene scene;
    ASSERT_TRUE(Settled(x_, outputs_[0], &scene)) << "no test window on the first output";
    EXPECT_TRUE(Eventually([&] { return GreyInCaption(x_, outputs_[0], scene) < 0.1; }, 10)) << "inactive with the keyboard";
    Xdo("mousemove --window " + std::to_string(outputs_[1]) + " 320 240");
    Process terminal({WESTON_TERMINAL},
                     {"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime_.string(), std::string("WAYLAND_DISPLAY=") + kSocket,
                      "HOME=" + folder_.path().string()},
                     (folder_.path() / "terminal.txt").string());
    ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "leave") > 0; })) << "the terminal never took the keyboard";
    EXPECT_TRUE(Eventually([&] { return GreyInCaption(x_, outputs_[0], scene) > 0.9; }, 10))
        << "the caption is " << GreyInCaption(x_, outputs_[0], scene) * 100 << "% grey while the terminal has the keyboard";
    const int entered = Logged("wl_keyboard", "enter");
    Xdo("mousemove --window " + std::to_string(outputs_[0]) + " " + std::to_string((scene.left + scene.right) / 2) + " " +
        std::to_string((scene.top + scene.bottom) / 2) + " sleep 0.5 click 1");
    ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter") > entered; })) << "the click gave back no keyboard";
    EXPECT_TRUE(Eventually([&] { return GreyInCaption(x_, outputs_[0], scene) < 0.1; }, 10)) << "inactive after the click";
    Key("Escape");
    ASSERT_TRUE(program_->Wait(30)) << "Esc did not end the run";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// The kiosk shell leaves every window on the screen, full size, and ignores a request to minimise
// one: the test window asked to goes on drawing, and ends with Esc.
class Kiosk : public Weston {
protected:
    Kiosk() {
        westonOptions_ = {"--shell=kiosk-shell.so"};
        panel_ = false;
    }
};

TEST_F(Kiosk, TheMinimiseButtonLeavesTheTestWindowRunning) {
    Run("/t", {"WAYLAND_DEBUG=client"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter") > 0; })) << "the keyboard never came";
    Scene before;
    ASSERT_TRUE(Settled(x_, output_, &before)) << "no test window";
    // The window's caption along the top of the output, its minimise button 27 pixels in from the
    // scene's right edge; weston follows the pointer from where it comes into its window.
    XWindowAttributes output{};
    XGetWindowAttributes(x_, output_, &output);
    Xdo("mousemove 10 " + std::to_string(output.height + 10) + " sleep 0.2 mousemove " + std::to_string(before.right - 27) + " 11");
    ASSERT_TRUE(Eventually([&] { return Logged("wl_pointer", "enter") > 0; })) << "the pointer never came";
    Xdo("click 1");
    ASSERT_TRUE(Eventually([&] { return Logged("xdg_toplevel", "set_minimized") == 1; }, 10)) << "not asked to minimise";
    const Scene shown = SceneOn(x_, output_);
    EXPECT_TRUE(Eventually([&] { return SceneOn(x_, output_).pixels != shown.pixels; }, 10)) << "no frames after the button";
    Key("Escape");
    ASSERT_TRUE(program_->Wait(30)) << "Esc did not end the run";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// The protocol log's first request or event of the kind, as in "get_popup(new id xdg_popup@":
// the rest of its line from there (empty where there is none).
std::string LoggedAfter(const std::string& text, const std::string& what, size_t from = 0) {
    const size_t at = text.find(what, from);
    if (at == std::string::npos) return "";
    return text.substr(at + what.size(), text.find('\n', at) - at - what.size());
}
// The object an xdg_surface request was made of, as in "xdg_surface@28" before ".get_toplevel(".
std::string ObjectBefore(const std::string& text, size_t at) {
    const size_t start = text.rfind(' ', at) + 1;
    return text.substr(start, at - start);
}

// The system menu is a pop-up of the test window's surface, as a menu is on Wayland: the
// compositor places it against the caption's icon (16 pixels square, 5 in from the window's corner),
// under it, and dismisses it at a click elsewhere; no toplevel is made for it, and the window keeps
// its active caption.
TEST_F(Weston, TheSystemMenuIsAPopUpAtTheCaptionsIconThatGoesAtAClickElsewhere) {
    Run("/t", {"WAYLAND_DEBUG=client"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter") > 0; })) << "the keyboard never came";
    Scene before;
    ASSERT_TRUE(Settled(x_, output_, &before)) << "no test window";
    const auto log = folder_.path() / "stderr.txt";
    const std::string start = ReadFile(log);
    const size_t made = start.find(".get_toplevel(");
    ASSERT_NE(made, std::string::npos) << "no window was made";
    const std::string window = ObjectBefore(start, made);
    // The icon is 4 pixels in from the scene's left edge and 10 above its top (the borders are 4,
    // the caption 19), reached from outside the output as weston follows the pointer.
    XWindowAttributes output{};
    XGetWindowAttributes(x_, output_, &output);
    Xdo("mousemove 10 " + std::to_string(output.height + 10) + " sleep 0.2 mousemove " + std::to_string(before.left + 9) +
        " " + std::to_string(before.top - 10));
    ASSERT_TRUE(Eventually([&] { return Logged("wl_pointer", "enter") > 0; })) << "the pointer never came";
    Xdo("click 1");
    ASSERT_TRUE(Eventually([&] { return Logged("xdg_surface", "get_popup") == 1; }, 10))
        << "no pop-up for the menu; toplevels made: " << Logged("xdg_surface", "get_toplevel");
    const std::string text = ReadFile(log);
    // "new id xdg_popup@39, xdg_surface@28, xdg_positioner@37)"
    const std::string popup = LoggedAfter(text, "get_popup(new id ");
    const std::string id = popup.substr(0, popup.find(','));
    const std::string positioner = popup.substr(popup.rfind(' ') + 1, popup.find(')') - popup.rfind(' ') - 1);
    EXPECT_NE(popup.find(", " + window + ","), std::string::npos) << "not a pop-up of the test window's " << window << ": " << popup;
    EXPECT_EQ(LoggedAfter(text, positioner + ".set_anchor_rect("), "5, 5, 16, 16)") << "not anchored at the icon";
    EXPECT_NE(LoggedAfter(text, id + ".grab("), "") << "the menu took no grab";
    EXPECT_EQ(Logged("xdg_surface", "get_toplevel"), 1) << "a toplevel was made for the menu";
    // Its face, right of its items' text: 148 pixels across, 40 down from the scene's top-left corner.
    constexpr unsigned long kMenuFace = 0xD4D0C8;
    auto faceUnderTheIcon = [&] {
        XImage* shot = XGetImage(x_, output_, before.left + 148, before.top + 40, 1, 1, AllPlanes, ZPixmap);
        if (!shot) return false;
        const bool face = (XGetPixel(shot, 0, 0) & 0xFFFFFF) == kMenuFace;
        XDestroyImage(shot);
        return face;
    };
    EXPECT_TRUE(Eventually(faceUnderTheIcon, 10)) << "the menu does not show under the icon";
    EXPECT_LT(GreyInCaption(x_, output_, before), 0.1) << "the test window's caption is not drawn active";
    // A bottom corner of the output the window is not over.
    const int x = before.right + 40 < output.width ? output.width - 20 : 20;
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(output.height - 20) + " click 1");
    EXPECT_TRUE(Eventually([&] { return ReadFile(log).find(id + ".popup_done()") != std::string::npos; }, 10)) << "the compositor did not dismiss the menu";
    EXPECT_TRUE(Eventually([&] { return ReadFile(log).find("-> " + id + ".destroy()") != std::string::npos; }, 10))
        << "the menu's " << id << " outlived the click";
    EXPECT_TRUE(Eventually([&] { return !faceUnderTheIcon(); }, 10)) << "the menu still shows";
    ASSERT_FALSE(program_->Ended()) << Describe(program_->status());
    Key("Escape");
    ASSERT_TRUE(program_->Wait(30)) << "Esc did not end the run";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// The display settings' mode list is a pop-up of the dialog's surface, anchored at its combo box,
// which the compositor puts it under, as wide as the box; opened from the keyboard (Alt+Down), it
// goes at Esc and leaves the dialog open.
TEST_F(Weston, TheModeListIsAPopUpUnderItsComboBox) {
    Run("/c", {"WAYLAND_DEBUG=client"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter") > 0; })) << "the keyboard never came";
    // The sheet: the face colour's bounds on the output (the desktop has none of it).
    constexpr unsigned long kFace = 0xD4D0C8;
    Scene sheet;
    ASSERT_TRUE(Eventually([&] {
        XWindowAttributes a{};
        XGetWindowAttributes(x_, output_, &a);
        XImage* shot = XGetImage(x_, output_, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (!shot) return false;
        sheet = Scene{a.width, a.height, -1, -1, {}};
        for (int y = 0; y < a.height; ++y)
            for (int px = 0; px < a.width; ++px)
                if ((XGetPixel(shot, px, y) & 0xFFFFFF) == kFace)
                    sheet.left = std::min(sheet.left, px), sheet.top = std::min(sheet.top, y),
                    sheet.right = std::max(sheet.right, px), sheet.bottom = std::max(sheet.bottom, y);
        XDestroyImage(shot);
        return sheet.Width() > 400 && sheet.Height() > 350;
    })) << "no sheet";
    XWindowAttributes output{};
    XGetWindowAttributes(x_, output_, &output);
    Xdo("mousemove 10 " + std::to_string(output.height + 10) + " sleep 0.2 mousemove " + std::to_string(sheet.left + 304) +
        " " + std::to_string(sheet.top + 311));  // "Press This..."
    ASSERT_TRUE(Eventually([&] { return Logged("wl_pointer", "enter") > 0; })) << "the pointer never came";
    const int entered = Logged("wl_keyboard", "enter");
    Xdo("click 1");
    ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter") > entered; }, 10)) << "no display dialog";
    const auto log = folder_.path() / "stderr.txt";
    const std::string shown = ReadFile(log);
    const std::string dialog = ObjectBefore(shown, shown.rfind(".get_toplevel("));
    // Alt+M to the box, Alt+Down held a moment: weston grants a grab for a key still down.
    Key("alt+m");
    Xdo("sleep 0.5 keydown alt keydown Down sleep 0.3 keyup Down keyup alt");
    ASSERT_TRUE(Eventually([&] { return Logged("xdg_surface", "get_popup") == 1; }, 10))
        << "no pop-up for the list; toplevels made: " << Logged("xdg_surface", "get_toplevel");
    ASSERT_TRUE(Eventually([&] { return Logged("xdg_popup", "configure") == 1; }, 10)) << "the list was never placed";
    const std::string text = ReadFile(log);
    const std::string popup = LoggedAfter(text, "get_popup(new id ");
    const std::string id = popup.substr(0, popup.find(','));
    const std::string positioner = popup.substr(popup.rfind(' ') + 1, popup.find(')') - popup.rfind(' ') - 1);
    EXPECT_NE(popup.find(", " + dialog + ","), std::string::npos) << "not a pop-up of the dialog's " << dialog << ": " << popup;
    int ax = 0, ay = 0, aw = 0, ah = 0, px = 0, py = 0, pw = 0, ph = 0;
    ASSERT_EQ(std::sscanf(LoggedAfter(text, positioner + ".set_anchor_rect(").c_str(), "%d, %d, %d, %d", &ax, &ay, &aw, &ah), 4)
        << "no anchor rectangle";
    ASSERT_EQ(std::sscanf(LoggedAfter(text, id + ".configure(").c_str(), "%d, %d, %d, %d", &px, &py, &pw, &ph), 4);
    EXPECT_TRUE(px == ax && py == ay + ah && pw == aw)
        << "the list is " << pw << "x" << ph << " at " << px << "," << py << ", the box " << aw << "x" << ah << " at " << ax
        << "," << ay;
    EXPECT_NE(LoggedAfter(text, id + ".grab("), "") << "the list took no grab";
    EXPECT_EQ(Logged("xdg_surface", "get_toplevel"), 2) << "a toplevel was made for the list";
    Key("Escape");
    EXPECT_TRUE(Eventually([&] { return ReadFile(log).find("-> " + id + ".destroy()") != std::string::npos; }, 10))
        << "Esc left the list open";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(Logged("xdg_toplevel", "destroy"), 0) << "Esc at the list closed a window";
    Key("Escape");  // the dialog
    EXPECT_TRUE(Eventually([&] { return Logged("xdg_toplevel", "destroy") == 1; }, 10)) << "the dialog did not close";
    Key("Escape");  // the sheet
    ASSERT_TRUE(program_->Wait(30)) << "Esc did not end the run";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

}  // namespace
