// The program as a user starts it, on an X server of the test's own (Xvfb without a window
// manager): no display to open, the server going away as a run starts and under it, a preview id
// that names no window, and the end of a run on SIGTERM or SIGINT, as it starts and under way.
#include "program_run.h"

#include <X11/Xutil.h>

namespace {

TEST(Program, WithoutADisplayEveryModeEndsWithOneLine) {
    ScratchFolder folder("program");
    // A display number nobody serves.
    int free = 3999;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(free))) --free;
    const std::string unreachable = ":" + std::to_string(free);
    struct Case {
        std::string args;
        const char* display;
        std::string line;
        std::unique_ptr<Process> program;
    };
    std::vector<Case> cases;
    for (const char* args : {"/t", "/s", "/c", "/p 12345", ""}) {
        cases.push_back({args, unreachable.c_str(), "oceliva: cannot open display \"" + unreachable + "\"\n", nullptr});
        cases.push_back({args, nullptr, "oceliva: no display (DISPLAY is not set)\n", nullptr});
    }
    // Side by side (a hanging run costs one minute, not ten), each with instance locks of its own.
    for (size_t i = 0; i < cases.size(); ++i)
        cases[i].program = Start(folder.path() / std::to_string(i), cases[i].display, cases[i].args);
    for (size_t i = 0; i < cases.size(); ++i) {
        Case& c = cases[i];
        const std::string what = "\"" + c.args + "\" with DISPLAY " + (c.display ? c.display : "unset");
        ASSERT_TRUE(c.program->Wait(60)) << what << ": still running after a minute";
        EXPECT_EQ(Describe(c.program->status()), "exit 1") << what;
        EXPECT_EQ(ReadFile(folder.path() / std::to_string(i) / "stderr.txt"), c.line) << what;
    }
}

TEST(Program, PreviewOfSomethingNotAWindowSaysSoAndEnds) {
    ScratchFolder folder("program");
    XServer server(folder);
    ASSERT_NE(server.name(), nullptr) << ReadFile(folder.path() / "xvfb.txt");
    // The hex form xwininfo prints reads as 0; the last is decimal but no window's.
    for (const char* args : {"/p 0x200003", "/p garbage", "/p 99999999999999999999", "/p", "/p 4000000000"}) {
        auto program = Start(folder.path(), server.name(), args);
        ASSERT_TRUE(program->Wait(60)) << args << ": still running after a minute";
        EXPECT_EQ(Describe(program->status()), "exit 0") << args;
        const std::string err = ReadFile(folder.path() / "stderr.txt");
        EXPECT_EQ(ProgramLines(err),
                  std::vector<std::string>{"oceliva: the preview window was not found (/p takes its id in decimal, as "
                                           "\"xwininfo -int\" prints it)"})
            << args << ": " << err;
    }
}

// Whenever the server goes as a run starts (SDL's start, the GL driver's, the first windows'), the
// run ends with one line; the GL driver, which talks to the server past Xlib, used to crash.
TEST(Program, TheServerGoingAsTheRunStartsEndsItWithOneLine) {
    for (int ms : {0, 30, 60, 90, 120, 160, 200, 250, 300, 400}) {
        ScratchFolder folder("program-" + std::to_string(ms));
        XServer server(folder);
        ASSERT_NE(server.name(), nullptr) << ReadFile(folder.path() / "xvfb.txt");
        const std::string display = server.name();
        auto program = Start(folder.path(), display.c_str(), "/s");
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        server.Kill();
        ASSERT_TRUE(program->Wait(60)) << ms << " ms: still running a minute after its X server went";
        EXPECT_EQ(Describe(program->status()), "exit 1") << ms << " ms";
        const std::string err = ReadFile(folder.path() / "stderr.txt");
        const std::vector<std::string> lines = ProgramLines(err);
        EXPECT_TRUE(lines == std::vector<std::string>{"oceliva: cannot open display \"" + display + "\""} ||
                    lines == std::vector<std::string>{"oceliva: lost the connection to display \"" + display + "\""})
            << ms << " ms: " << err;
    }
}

// A signal ends a run with 0 through its shutdown whenever it comes: before the first window (the
// display not yet open, then SDL's start), with the window up as the scene and the device are
// made, and with the scene running; the settings are not left with a new copy half made. The
// times count from the run's start, its instance lock taken, not from the process's: a sanitizer
// build spends longer than the shortest of them before the program has begun.
TEST(Program, ASignalAsTheRunStartsEndsItWithZero) {
    ScratchFolder folder("program");
    XServer server(folder);
    ASSERT_NE(server.name(), nullptr) << ReadFile(folder.path() / "xvfb.txt");
    struct Case {
        int signal;
        int ms;
    };
    for (const Case& c : {Case{SIGTERM, 0}, Case{SIGTERM, 20}, Case{SIGTERM, 50}, Case{SIGTERM, 100}, Case{SIGTERM, 200},
                          Case{SIGTERM, 300}, Case{SIGTERM, 500}, Case{SIGTERM, 800}, Case{SIGINT, 20}, Case{SIGINT, 100}}) {
        const std::string what = std::string("SIG") + sigabbrev_np(c.signal) + " at " + std::to_string(c.ms) + " ms";
        const std::filesystem::path run = folder.path() / (sigabbrev_np(c.signal) + std::to_string(c.ms));
        auto program = Start(run, server.name(), "/s");
        for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
             std::filesystem::is_empty(run / "runtime") && !program->Ended() && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(std::filesystem::is_empty(run / "runtime")) << what << ": the run took no instance lock";
        std::this_thread::sleep_for(std::chrono::milliseconds(c.ms));
        program->Signal(c.signal);
        ASSERT_TRUE(program->Wait(60)) << what << ": still running a minute after the signal";
        EXPECT_EQ(Describe(program->status()), "exit 0") << what;
        const std::string err = ReadFile(run / "stderr.txt");
        EXPECT_TRUE(ProgramLines(err).empty()) << what << ": " << err;
        for (const auto& file : std::filesystem::recursive_directory_iterator(run / "config"))
            EXPECT_EQ(file.path().filename().string().find(".new-"), std::string::npos) << what << ": " << file.path();
    }
}

// A run on the test's X server: the program started, and its window up.
class LiveRun : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_NE(server_.name(), nullptr) << ReadFile(folder_.path() / "xvfb.txt");
        // The run is under way once its second frame is shown.
        const std::filesystem::path shown = folder_.path() / "shown.png";
        program_ = Start(folder_.path(), server_.name(), GetParam(),
                         {"OCELIVA_CAPTURE=" + shown.string(), "OCELIVA_CAPTURE_FRAME=2"});
        ::Display* x = XOpenDisplay(server_.name());
        ASSERT_NE(x, nullptr);
        window_ = WaitForWindow(x, kTitle, *program_);
        if (window_) {
            XClassHint hint{};
            ASSERT_TRUE(XGetClassHint(x, window_, &hint));
            className_ = hint.res_class;
            XFree(hint.res_name);
            XFree(hint.res_class);
            ::Window owner = 0;
            transient_ = XGetTransientForHint(x, window_, &owner);
        }
        XCloseDisplay(x);  // before the server goes: this process must not lose a connection
        ASSERT_NE(window_, 0u) << GetParam() << " showed no window: " << ReadFile(err_);
        for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
             !std::filesystem::exists(shown) && !program_->Ended() && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(std::filesystem::exists(shown)) << GetParam() << " presented no frame: " << ReadFile(err_);
    }

    ScratchFolder folder_{"program"};
    XServer server_{folder_};
    std::filesystem::path err_ = folder_.path() / "stderr.txt";
    std::unique_ptr<Process> program_;
    ::Window window_ = 0;
    std::string className_;
    bool transient_ = false;
};

TEST_P(LiveRun, NamedWindowAndOneLineWhenTheServerGoes) {
    EXPECT_EQ(className_, "oceliva");
    EXPECT_FALSE(transient_) << "a window of its own is nobody's transient";
    // What a write to the socket of a server that has gone raises, before any read sees the end.
    program_->Signal(SIGPIPE);
    server_.Kill();
    ASSERT_TRUE(program_->Wait(60)) << "still running a minute after its X server went";
    EXPECT_EQ(Describe(program_->status()), "exit 1");
    const std::string err = ReadFile(err_);
    EXPECT_EQ(ProgramLines(err), std::vector<std::string>{"oceliva: lost the connection to display \"" +
                                                          std::string(server_.name()) + "\""})
        << err;
}

TEST_P(LiveRun, TermEndsTheRunCleanly) {
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->Wait(60)) << "still running a minute after SIGTERM";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
    const std::string err = ReadFile(err_);
    EXPECT_TRUE(ProgramLines(err).empty()) << err;
}

INSTANTIATE_TEST_SUITE_P(Modes, LiveRun, ::testing::Values("/t", "/s"), [](const auto& info) {
    return std::string(info.param[1] == 't' ? "Test" : "FullScreen");
});

}  // namespace
