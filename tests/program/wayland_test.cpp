// The program on a Wayland compositor (weston, drawing into a window on the test's own Xvfb,
// which gives it a seat; DISPLAY unset for the program): the ends of a run, the full-screen
// state, the sheet's parent, what follows the sheet.
#include <cstdlib>

#include "program_run.h"

#include <X11/Xutil.h>

namespace {

constexpr const char* kSocket = "wayland-oceliva";
constexpr int kPanelRows = 32;  // weston's panel along the top of its output

int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

class Weston : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(server_.name(), nullptr) << ReadFile(folder_.path() / "xvfb.txt");
        // A socket's path has room for about a hundred bytes: the scratch folder is too deep.
        char runtime[] = "/tmp/oceliva-wayland-XXXXXX";
        ASSERT_NE(mkdtemp(runtime), nullptr);
        runtime_ = runtime;
        weston_ = std::make_unique<Process>(
            std::vector<std::string>{WESTON, "--backend=x11-backend.so", "--use-pixman", "--no-config", "--idle-time=0",
                                     std::string("--socket=") + kSocket},
            std::vector<std::string>{"PATH=/usr/bin:/bin", std::string("DISPLAY=") + server_.name(),
                                     "XDG_RUNTIME_DIR=" + runtime_.string(), "HOME=" + folder_.path().string()},
            (folder_.path() / "weston.txt").string());
        x_ = XOpenDisplay(server_.name());
        ASSERT_NE(x_, nullptr);
        XSetErrorHandler(IgnoreXError);
        // Ready once its desktop shell has drawn the panel.
        ASSERT_TRUE(Eventually([&] {
            return std::filesystem::exists(runtime_ / kSocket) && (output_ = Output()) != 0 && BlackAtTheTop() < 0.5;
        }, 60)) << "weston did not start: " << ReadFile(folder_.path() / "weston.txt");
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

    // The window weston shows its output in: the one viewable window on the server.
    ::Window Output() {
        ::Window root, parent, *children = nullptr, found = 0;
        unsigned count = 0;
        XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable) found = children[i];
        }
        if (children) XFree(children);
        return found;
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
    double BlackAtTheTop() {
        XWindowAttributes a{};
        XGetWindowAttributes(x_, output_, &a);
        XImage* shot = XGetImage(x_, output_, 0, 0, a.width, kPanelRows, AllPlanes, ZPixmap);
        if (!shot) return 0;
        int black = 0;
        for (int y = 0; y < kPanelRows; ++y)
            for (int x = 0; x < a.width; ++x) black += (XGetPixel(shot, x, y) & 0xFFFFFF) == 0;
        XDestroyImage(shot);
        return double(black) / (a.width * kPanelRows);
    }

    ScratchFolder folder_{"wayland"};
    XServer server_{folder_};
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

// The sheet's window is gone when the click comes: nothing of it may answer the compositor then.
TEST_F(Weston, AClickAfterTheSettingsSheetLeavesTheSaverRunning) {
    Run("/s", {"WAYLAND_DEBUG=client"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter") > 0; })) << "the keyboard never came";
    Key("a");
    ASSERT_TRUE(Eventually([&] { return Logged("wl_keyboard", "enter") > 1; })) << "the sheet never took the keyboard";
    Key("Return");
    ASSERT_TRUE(Eventually([&] { return BlackAtTheTop() > 0.5; }, 10)) << "OK did not bring the saver back over the panel";
    Xdo("mousemove 600 300 click 1");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_FALSE(program_->Ended()) << "ended by the click: " << Describe(program_->status());
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->Wait(30));
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

}  // namespace
