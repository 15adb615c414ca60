#pragma once
// sway, a tiling wlroots compositor, for the program tests: headless (pixman, no input devices),
// or drawing into an Xvfb of the test's own, where xdotool gives it input. sway refuses to run as
// root, so run as root (CI) it and every client it serves run as nobody, with runtime and config
// folders of their own under /tmp (a socket's path is short). With Xwayland, sway takes the
// lowest free X display from :0 whatever else runs: the test's process then first moves into
// mount and network namespaces of its own, with a /tmp of its own, where :0 is its alone.
// What sway made of the windows: `swaymsg -t get_tree`, read with jq; pictures: grim.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdio>

#include "program_run.h"

class Sway {
public:
    struct Options {
        bool nested = false;  // in an Xvfb (xDisplay()) rather than headless
        int outputs = 1;
        bool xwayland = false;  // clients may be X11 ones (Start's x11); needs private namespaces
    };
    // A view: a window sway shows. `type` is "con" (tiled) or "floating_con"; `rect` the
    // container's place on the screen, `geometry` the window's own size, `deco` sway's title bar.
    struct View {
        std::string type, name, appId, border;
        int x = 0, y = 0, width = 0, height = 0;  // rect
        int ownWidth = 0, ownHeight = 0;          // geometry
        int decoHeight = 0;
        // Where the window's own surface shows: sway centres one smaller than its tile there.
        int SurfaceX() const { return x + std::max(0, width - ownWidth) / 2; }
        int SurfaceY() const { return y + std::max(0, height - ownHeight) / 2; }
    };
    // A picture of the outputs: top-down RGB.
    struct Picture {
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
        unsigned long At(int x, int y) const {
            const size_t i = (static_cast<size_t>(y) * width + x) * 3;
            return (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
        }
    };

    // What the fixture needs and this machine lacks (a test skips then); empty when nothing.
    static std::string Missing() {
        std::string missing;
        for (const auto& [name, path] : {std::pair{"sway", SWAY}, {"swaymsg", SWAYMSG}, {"grim", GRIM}, {"jq", JQ}, {"setpriv", SETPRIV}})
            if (!path) missing += std::string(missing.empty() ? "" : ", ") + name;
        return missing.empty() ? missing : "not installed: " + missing;
    }

    Sway(const ScratchFolder& folder, Options options) : folder_(folder.path()), options_(options) {
        if (!Missing().empty()) {
            error_ = Missing();
            return;
        }
        if (options_.xwayland && !IntoPrivateNamespaces()) return;
        char top[] = "/tmp/oceliva-sway-XXXXXX";
        if (!mkdtemp(top)) {
            error_ = "no folder in /tmp";
            return;
        }
        top_ = top;
        chmod(top, 0755);
        const std::filesystem::path config = top_ / "config" / "sway" / "config";
        std::filesystem::create_directories(config.parent_path());
        std::ofstream(config) << "output * bg #" << kDesktopHex << " solid_color\n"
                              << (options_.xwayland ? "" : "xwayland disable\n");
        const std::filesystem::path runtime = OwnFolder("runtime");
        GiveAway(top_ / "config");
        if (options_.nested) {
            xvfb_ = std::make_unique<XServer>(folder);
            if (!xvfb_->name()) {
                error_ = "no Xvfb: " + ReadFile(folder_ / "xvfb.txt");
                return;
            }
        }
        std::vector<std::string> env{"PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + runtime.string(),
                                     "XDG_CONFIG_HOME=" + (top_ / "config").string(), "HOME=" + (top_ / "config").string(),
                                     "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1"};
        const std::string outputs = std::to_string(options_.outputs);
        if (options_.nested) {
            env.insert(env.end(), {"WLR_BACKENDS=x11", "WLR_X11_OUTPUTS=" + outputs, std::string("DISPLAY=") + xvfb_->name()});
        } else {
            env.insert(env.end(), {"WLR_BACKENDS=headless", "WLR_HEADLESS_OUTPUTS=" + outputs});
        }
        sway_ = std::make_unique<Process>(AsUser({SWAY, "-c", config.string()}), env, (folder_ / "sway.txt").string());
        // Ready once it answers on its socket with every output.
        const bool ready = Eventually([&] {
            if (sway_->Ended()) return true;
            for (const auto& e : std::filesystem::directory_iterator(runtime)) {
                const std::string name = e.path().filename().string();
                if (name.rfind("sway-ipc.", 0) == 0) ipc_ = e.path();
                if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos) socket_ = e.path();
            }
            return !ipc_.empty() && !socket_.empty() && Query("get_outputs", "length") == outputs;
        }, 60);
        if (!ready || sway_->Ended()) {
            error_ = "sway did not start: " + ReadFile(folder_ / "sway.txt");
            return;
        }
        // Its Xwayland's display: the one X socket that is not the Xvfb's.
        if (options_.xwayland && !Eventually([&] { return !(x11_ = XwaylandDisplay()).empty(); }, 30))
            error_ = "sway started no Xwayland: " + ReadFile(folder_ / "sway.txt");
    }
    ~Sway() {
        programs_.clear();
        sway_.reset();
        xvfb_.reset();
        std::error_code ignored;
        if (!top_.empty()) std::filesystem::remove_all(top_, ignored);
    }
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    // Empty once sway is ready; else why it is not.
    const std::string& error() const { return error_; }
    // The nested set-up's X server, for xdotool; null when headless.
    const char* xDisplay() const { return xvfb_ ? xvfb_->name() : nullptr; }
    // Xwayland's display (":0"), for X11 clients; empty without Xwayland.
    const std::string& xwaylandDisplay() const { return x11_; }

    // The program with the arguments (split at blanks) and the variables of `extra`, as a native
    // Wayland client or, with `x11`, through Xwayland; its standard error in `name`.txt in the
    // test's folder, its settings and locks of its own. `Folder(name)` may hold what it writes.
    Process& Start(const std::string& name, const std::string& args, const std::vector<std::string>& extra = {},
                   bool x11 = false) {
        std::vector<std::string> argv{OCELIVA_PROGRAM};
        std::istringstream in(args);
        for (std::string a; in >> a;) argv.push_back(a);
        std::vector<std::string> env = ProgramEnvironment(folder_ / name, nullptr);
        for (auto& v : env) {
            if (v.rfind("XDG_RUNTIME_DIR=", 0) == 0) v = "XDG_RUNTIME_DIR=" + OwnFolder(name + "/runtime").string();
            if (v.rfind("XDG_CONFIG_HOME=", 0) == 0) v = "XDG_CONFIG_HOME=" + OwnFolder(name + "/config").string();
        }
        env.push_back("LP_NUM_THREADS=2");
        env.push_back(x11 ? "DISPLAY=" + x11_ : "WAYLAND_DISPLAY=" + socket_.string());
        env.insert(env.end(), extra.begin(), extra.end());
        programs_.push_back(std::make_unique<Process>(AsUser(argv), env, (folder_ / (name + ".txt")).string()));
        return *programs_.back();
    }
    // What an X11 tool (with its arguments) prints about Xwayland's windows, run as the clients'
    // user; empty when it failed.
    std::string X11Tool(const std::vector<std::string>& argv) {
        std::string run = "env DISPLAY=" + Quoted(x11_) + " ";
        for (const std::string& a : AsUser(argv)) run += Quoted(a) + " ";
        return Run(run + "2>/dev/null");
    }
    // A folder the programs may write into (a capture), made on first use.
    std::filesystem::path Folder(const std::string& name) { return OwnFolder(name); }

    // The views, in the tree's order.
    std::vector<View> Views() {
        std::vector<View> views;
        std::istringstream in(Query("get_tree",
            "recurse(.nodes[], .floating_nodes[]) | select(.pid != null) | [.type, .rect.x, .rect.y, .rect.width, "
            ".rect.height, .geometry.width, .geometry.height, .deco_rect.height, .border, .app_id // \"-\", .name] | "
            "map(tostring) | join(\"\\t\")"));
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> f;
            std::istringstream fields(line);
            for (std::string s; std::getline(fields, s, '\t');) f.push_back(s);
            if (f.size() < 11) continue;
            View v{f[0], f[10], f[9], f[8]};
            v.x = std::stoi(f[1]), v.y = std::stoi(f[2]), v.width = std::stoi(f[3]), v.height = std::stoi(f[4]);
            v.ownWidth = std::stoi(f[5]), v.ownHeight = std::stoi(f[6]), v.decoHeight = std::stoi(f[7]);
            views.push_back(v);
        }
        return views;
    }
    // The view of that title, waited for (a loaded machine, a sanitizer build).
    bool WaitForView(const std::string& name, View* view, int seconds = 120) {
        return Eventually([&] {
            for (const View& v : Views())
                if (v.name == name) return *view = v, true;
            return false;
        }, seconds);
    }
    // A command to sway ("[app_id=oceliva] floating enable"); true when it took it.
    bool Command(const std::string& command) {
        return std::system(("SWAYSOCK=" + ipc_.string() + " " + SWAYMSG + " " + Quoted(command) + " >/dev/null 2>&1").c_str()) == 0;
    }
    // What the outputs show, through grim (as the compositor's own user).
    Picture Shot() {
        Picture p;
        const std::filesystem::path file = OwnFolder("shots") / "shot.ppm";
        std::filesystem::remove(file);
        std::string run;
        for (const std::string& a : AsUser({"/usr/bin/env", "XDG_RUNTIME_DIR=" + socket_.parent_path().string(),
                                            "WAYLAND_DISPLAY=" + socket_.filename().string(), GRIM, "-t", "ppm",
                                            file.string()}))
            run += Quoted(a) + " ";
        if (std::system((run + "2>/dev/null").c_str()) != 0) return p;
        std::ifstream in(file, std::ios::binary);
        std::string magic;
        int depth = 0;
        in >> magic >> p.width >> p.height >> depth;
        in.get();
        if (magic != "P6" || depth != 255) return Picture{};
        p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
        in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
        return in ? p : Picture{};
    }
    static constexpr unsigned long kDesktop = 0x204060;  // what no window covers

private:
    static constexpr const char* kDesktopHex = "204060";

    // The user sway and its clients run as: nobody when the test runs as root.
    static bool AsRoot() { return geteuid() == 0; }
    std::vector<std::string> AsUser(std::vector<std::string> argv) const {
        if (!AsRoot()) return argv;
        const passwd* nobody = getpwnam("nobody");
        const std::string uid = std::to_string(nobody ? nobody->pw_uid : 65534);
        const std::string gid = std::to_string(nobody ? nobody->pw_gid : 65534);
        argv.insert(argv.begin(), {SETPRIV, "--reuid=" + uid, "--regid=" + gid, "--clear-groups", "--"});
        return argv;
    }
    void GiveAway(const std::filesystem::path& path) const {
        if (!AsRoot()) return;
        const passwd* nobody = getpwnam("nobody");
        const uid_t uid = nobody ? nobody->pw_uid : 65534;
        const gid_t gid = nobody ? nobody->pw_gid : 65534;
        if (chown(path.c_str(), uid, gid) != 0) return;
        if (std::filesystem::is_directory(path))
            for (const auto& e : std::filesystem::recursive_directory_iterator(path))
                if (chown(e.path().c_str(), uid, gid) != 0) return;
    }
    // A folder of the clients' own user, private to it.
    std::filesystem::path OwnFolder(const std::string& name) {
        const std::filesystem::path path = top_ / name;
        if (!std::filesystem::exists(path)) {
            std::filesystem::create_directories(path);
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
            for (auto p = path; p != top_; p = p.parent_path()) GiveAway(p);
        }
        return path;
    }

    // The test's process in mount and network namespaces of its own (X's abstract sockets are
    // the network's), with an empty /tmp; the folders it keeps using there are bound back.
    bool IntoPrivateNamespaces() {
        if (unshare(CLONE_NEWNS | CLONE_NEWNET) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            error_ = std::string("no namespaces of the test's own: ") + std::strerror(errno);
            return false;
        }
        // Opened in the new namespace: a bind takes its source from the caller's own mounts only.
        std::vector<std::pair<int, std::filesystem::path>> kept;
        for (const std::filesystem::path& p : {folder_, std::filesystem::path(OCELIVA_PROGRAM).parent_path()})
            if (p.string().rfind("/tmp/", 0) == 0) kept.emplace_back(open(p.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC), p);
        if (mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0) {
            error_ = std::string("no /tmp of the test's own: ") + std::strerror(errno);
            return false;
        }
        mkdir("/tmp/.X11-unix", 01777);
        chmod("/tmp/.X11-unix", 01777);
        for (const auto& [fd, path] : kept) {
            std::filesystem::create_directories(path);
            const std::string from = "/proc/self/fd/" + std::to_string(fd);
            if (fd < 0 || mount(from.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
                error_ = "cannot keep " + path.string() + " in the namespace";
                return false;
            }
            close(fd);
        }
        return true;
    }

    std::string XwaylandDisplay() const {
        std::error_code ignored;
        for (const auto& e : std::filesystem::directory_iterator("/tmp/.X11-unix", ignored)) {
            const std::string name = ":" + e.path().filename().string().substr(1);
            if (!xvfb_ || name != xvfb_->name()) return name;
        }
        return {};
    }

    static std::string Quoted(const std::string& s) {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }
    // A shell command's output, its last line break cut.
    static std::string Run(const std::string& command) {
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
            if (pclose(p) != 0) return {};
        }
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    // sway's answer to an IPC message, filtered by jq; `swaymsg` answers root with sway's socket.
    std::string Query(const std::string& type, const std::string& filter) {
        return Run("SWAYSOCK=" + ipc_.string() + " " + SWAYMSG + " -r -t " + type + " 2>/dev/null | " + JQ + " -r " +
                   Quoted(filter) + " 2>/dev/null");
    }

    std::filesystem::path folder_;
    Options options_;
    std::string error_;
    std::filesystem::path top_, ipc_, socket_;
    std::string x11_;
    std::unique_ptr<XServer> xvfb_;
    std::unique_ptr<Process> sway_;
    std::vector<std::unique_ptr<Process>> programs_;
};
