#pragma once
// The program as a user starts it, on an X server of the test's own (Xvfb, without a window
// manager unless a test starts one): the process, its environment and standard error, the
// server, its windows.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scratch_folder.h"

extern char** environ;

inline constexpr const char* kTitle = "Oceliva Screensaver";

// A child process with its standard error in a file; killed if still running at the end.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& errFile,
            int keepFd = -1) {
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        std::vector<char*> args, vars;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const auto& v : env) vars.push_back(const_cast<char*>(v.c_str()));
        args.push_back(nullptr);
        vars.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(err, 2);
            if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
            execve(args[0], args.data(), vars.data());
            _exit(127);
        }
        close(err);
    }
    ~Process() {
        if (pid_ > 0 && !Ended()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Ended() {
        if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        return ended_;
    }
    // Waits up to `seconds` for the process to end; false when it still runs.
    bool Wait(int seconds) {
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
             !Ended() && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Ended();
    }
    void Signal(int signal) { kill(pid_, signal); }
    int status() const { return status_; }

private:
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines the program wrote under its own name (an assertion's included).
inline std::vector<std::string> ProgramLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("oceliva:", 0) == 0) lines.push_back(line);
    return lines;
}

inline std::string Describe(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// The program's environment: this one without any display or video driver choice, with
// settings and instance locks in the test's own folder, and no leak check of a sanitizer build.
inline std::vector<std::string> ProgramEnvironment(const std::filesystem::path& folder, const char* display) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        const std::string name = v.substr(0, v.find('='));
        if (name != "SDL_VIDEODRIVER" && name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "XDG_RUNTIME_DIR" &&
            name != "XDG_CONFIG_HOME" && name != "ASAN_OPTIONS")
            env.push_back(v);
    }
    // What fontconfig keeps at exit is not these tests' business.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
    std::filesystem::create_directories(folder / "runtime");
    std::filesystem::create_directories(folder / "config");
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
    env.push_back("XDG_RUNTIME_DIR=" + (folder / "runtime").string());
    env.push_back("XDG_CONFIG_HOME=" + (folder / "config").string());
    if (display) env.push_back(std::string("DISPLAY=") + display);
    return env;
}

// The program with the arguments (split at blanks), its settings, locks and standard error
// ("stderr.txt") in `folder`, and the variables of `extra` ("NAME=value").
inline std::unique_ptr<Process> Start(const std::filesystem::path& folder, const char* display, const std::string& args,
                                      const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv{OCELIVA_PROGRAM};
    std::istringstream in(args);
    for (std::string a; in >> a;) argv.push_back(a);
    std::vector<std::string> env = ProgramEnvironment(folder, display);
    env.insert(env.end(), extra.begin(), extra.end());
    return std::make_unique<Process>(argv, env, (folder / "stderr.txt").string());
}

// An X server of the test's own on a free display number, ready when constructed: an Xvfb, or the
// server of `argv` with the variables of `env`, its output in `log` in the folder.
class XServer {
public:
    explicit XServer(const ScratchFolder& folder)
        : XServer(folder, {XVFB, "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, {"PATH=/usr/bin:/bin"}, "xvfb.txt") {}
    XServer(const ScratchFolder& folder, std::vector<std::string> argv, const std::vector<std::string>& env,
            const std::string& log) {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        argv.insert(argv.begin() + 1, {"-displayfd", std::to_string(ready[1])});
        process_ = std::make_unique<Process>(argv, env, (folder.path() / log).string(), ready[1]);
        close(ready[1]);
        // It writes its display number once it accepts connections.
        std::string number;
        pollfd p{ready[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 60000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~XServer() { Kill(); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const char* name() const { return name_.empty() ? nullptr : name_.c_str(); }
    // Ends the server (as a logout would) under whoever is connected; it takes its lock and
    // socket with it.
    void Kill() {
        if (!process_ || process_->Ended()) return;
        process_->Signal(SIGTERM);
        process_->Wait(60);
    }

private:
    std::unique_ptr<Process> process_;
    std::string name_;
};

// xdotool's arguments for a drag: presses the left button at (x, y), moves by (dx, dy) in steps
// and lets go `hold` seconds later.
inline std::string DragMoves(int x, int y, int dx, int dy, const char* hold = "0.3") {
    std::string moves = "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 mousedown 1";
    for (int i = 1; i <= 5; ++i)
        moves += " sleep 0.15 mousemove " + std::to_string(x + dx * i / 5) + " " + std::to_string(y + dy * i / 5);
    return moves + " sleep " + hold + " mouseup 1";
}

// True once `done` holds, looked at every 50 ms for up to `seconds` (a loaded machine, a sanitizer build).
inline bool Eventually(const std::function<bool()>& done, int seconds = 30) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds); std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// Windows come and go while a test looks at them: an error that names one gone ends nothing (Xlib's
// own handler ends the test, and leaves its X server and program running).
inline int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

// The viewable windows with the name among the root's children or, under a window manager, inside
// its frames.
inline void ViewableNamed(::Display* x, ::Window under, const char* name, std::vector<::Window>* found) {
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(x, under, &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(x, children[i], &a) || a.map_state != IsViewable) continue;
        char* text = nullptr;
        if (XFetchName(x, children[i], &text) && text && std::strcmp(text, name) == 0) found->push_back(children[i]);
        if (text) XFree(text);
        ViewableNamed(x, children[i], name, found);
    }
    if (children) XFree(children);
}

inline std::vector<::Window> ViewableNamed(::Display* x, const char* name) {
    XSetErrorHandler(IgnoreXError);
    std::vector<::Window> found;
    ViewableNamed(x, DefaultRootWindow(x), name, &found);
    return found;
}

// The first of them, waited for up to two minutes (a loaded machine, a sanitizer build); 0 when
// the program ended first or none came.
inline ::Window WaitForWindow(::Display* x, const char* name, Process& program) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
         !program.Ended() && std::chrono::steady_clock::now() < until;) {
        const std::vector<::Window> found = ViewableNamed(x, name);
        if (!found.empty()) return found.front();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}
