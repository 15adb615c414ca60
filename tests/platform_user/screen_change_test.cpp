// An X screen that changes size under the program (xrandr, on a resizeable Xephyr of the test's
// own inside an Xvfb of its own): the monitor, a full-screen window and a full-screen device
// follow it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/d3d9.h"
#include "platform/testing.h"
#include "recorder.h"
#include "user/window_surface.h"

namespace {

// An X server started on a free display number, with DISPLAY set to `host`; its name once it
// accepts connections, empty when it did not start.
std::string StartServer(std::vector<std::string> argv, const char* host, pid_t* pid) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return {};
    argv.insert(argv.begin() + 1, {"-displayfd", std::to_string(ready[1])});
    *pid = fork();
    if (*pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0), dup2(null, 1), dup2(null, 2);
        fcntl(ready[1], F_SETFD, 0);
        if (host) setenv("DISPLAY", host, 1);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(ready[1]);
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 60000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    return number.empty() ? std::string() : ":" + number;
}

class Servers : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string host = StartServer({XVFB, "-nolisten", "tcp", "-screen", "0", "1920x1280x24"}, nullptr, &xvfb_);
        ASSERT_FALSE(host.empty()) << "no Xvfb";
        const std::string screen =
            StartServer({XEPHYR, "-nolisten", "tcp", "-resizeable", "-screen", "1280x1024"}, host.c_str(), &xephyr_);
        ASSERT_FALSE(screen.empty()) << "no Xephyr";
        setenv("DISPLAY", screen.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    void TearDown() override {
        for (pid_t pid : {xephyr_, xvfb_})
            if (pid > 0) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
    }

private:
    pid_t xvfb_ = -1, xephyr_ = -1;
};
[[maybe_unused]] ::testing::Environment* const servers = ::testing::AddGlobalTestEnvironment(new Servers);

// The screen changed as a user does it, by xrandr with these arguments (a shell's words); the
// messages pumped until `done` holds (up to 60 s).
bool ChangeScreen(const std::string& arguments, const std::function<bool()>& done) {
    const std::string command = std::string(XRANDR) + " " + arguments;
    if (std::system(command.c_str()) != 0) return false;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60); std::chrono::steady_clock::now() < until;) {
        Recorder::Pump();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

std::string SizeText(const RECT& size) { return std::to_string(size.right) + "x" + std::to_string(size.bottom); }

bool ResizeScreen(const RECT& size, const std::function<bool()>& done) { return ChangeScreen("-s " + SizeText(size), done); }

RECT MonitorRect(HWND window) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &mi);
    return mi.rcMonitor;
}

DEVMODEA Settings(DWORD which) {
    DEVMODEA dm{};
    dm.dmSize = sizeof dm;
    EnumDisplaySettingsA(nullptr, which, &dm);
    return dm;
}

constexpr RECT kStart{0, 0, 1280, 1024};

// Whether the display lists a mode of that size.
bool Offers(const RECT& size) {
    DEVMODEA dm{};
    dm.dmSize = sizeof dm;
    for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &dm); ++i)
        if (dm.dmPelsWidth == DWORD(size.right) && dm.dmPelsHeight == DWORD(size.bottom)) return true;
    return false;
}

// A size the screen offers no mode of, near `size`: Xephyr offers every size it has been at for
// as long as it runs.
RECT Unoffered(RECT size) {
    while (Offers(size)) size.right -= 8;
    return size;
}

// Every test shares the one Xephyr and starts from its first size: each puts the screen back at
// that size, without the modes it made, however it ended, so that a test that failed fails alone.
class ScreenChange : public ::testing::Test {
protected:
    void TearDown() override {
        std::string command = "-s " + SizeText(kStart);
        // A mode is taken off the output (unless the test did) before it goes; one the test did
        // not come to make is not found.
        for (const std::string& mode : made_)
            command += "; " XRANDR " --delmode default " + mode + " 2>/dev/null; " XRANDR " --rmmode " + mode +
                       " 2>/dev/null";
        EXPECT_TRUE(ChangeScreen(command + "; true", [] {
            return GetSystemMetrics(SM_CXSCREEN) == kStart.right && GetSystemMetrics(SM_CYSCREEN) == kStart.bottom;
        })) << "the screen was not put back at "
            << SizeText(kStart);
    }

    // xrandr's arguments that make a mode of that size and offer it on the screen's output: its
    // name is its own, as Xephyr's mode of a size it has been at has the size's name.
    std::string MakeMode(const RECT& size) {
        const std::string w = std::to_string(size.right), h = std::to_string(size.bottom);
        made_.push_back("made-" + SizeText(size));
        return "--newmode " + made_.back() + " 0 " + w + " 0 0 " + w + " " + h + " 0 0 " + h + " && " XRANDR
               " --addmode default " + made_.back();
    }
    const std::string& Made() const { return made_.back(); }

private:
    std::vector<std::string> made_;
};

// A Direct3D object released as the test leaves, whichever way it leaves, before its window goes.
template <class T>
using Held = std::unique_ptr<T, decltype([](T* p) { p->Release(); })>;

TEST_F(ScreenChange, MonitorAndFullScreenWindowFollowTheScreen) {
    Recorder r;
    HWND window = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 1280, 1024);
    ASSERT_TRUE(platform::user::EnterFullScreen(window, 0, {1280, 1024, 0}));
    for (const RECT screen : {RECT{0, 0, 1600, 1200}, RECT{0, 0, 1024, 768}, kStart}) {
        const std::string size = SizeText(screen);
        r.Clear();
        platform::user::WindowSurface ws{};
        ASSERT_TRUE(ResizeScreen(screen, [&] {
            RECT x = platform::user::GetWindowSurface(window, &ws) ? platform::backend::GetSurfaceRect(ws.surface) : RECT{};
            return EqualRect(&x, &screen) != FALSE;
        })) << size << ": the window's X window stays at " << [&] {
            RECT x = platform::backend::GetSurfaceRect(ws.surface);
            return std::to_string(x.right - x.left) + "x" + std::to_string(x.bottom - x.top);
        }();
        RECT rect{};
        GetWindowRect(window, &rect);
        EXPECT_TRUE(EqualRect(&rect, &screen)) << size;
        const RECT monitor = MonitorRect(window);
        EXPECT_TRUE(EqualRect(&monitor, &screen)) << size;
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.right) << size;
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.bottom) << size;
        RECT listed{};
        EnumDisplayMonitors(nullptr, nullptr,
                            [](HMONITOR, HDC, LPRECT r, LPARAM out) { return *reinterpret_cast<RECT*>(out) = *r, TRUE; },
                            reinterpret_cast<LPARAM>(&listed));
        EXPECT_TRUE(EqualRect(&listed, &screen)) << size;
        EXPECT_EQ(Settings(ENUM_CURRENT_SETTINGS).dmPelsWidth, static_cast<DWORD>(screen.right)) << size;
        const std::vector<Recorded> heard = r.Of(WM_DISPLAYCHANGE);
        ASSERT_FALSE(heard.empty()) << size;
        EXPECT_EQ(heard.back().lParam, MAKELPARAM(screen.right, screen.bottom)) << size;
    }
}

// A full-screen run at another mode than the desktop's keeps that mode through the change; the
// window covers the output, and the display goes back to the new desktop at the end.
TEST_F(ScreenChange, ASimulatedModeOutlivesTheChange) {
    Recorder r;
    HWND window = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 1280, 1024);
    ASSERT_TRUE(platform::user::EnterFullScreen(window, 0, {1024, 768, 0}));
    RECT monitor = MonitorRect(window);
    ASSERT_EQ(monitor.right, 1024);
    const RECT screen{0, 0, 1600, 1200};
    ASSERT_TRUE(ResizeScreen(screen, [&] {
        RECT rect{};
        GetWindowRect(window, &rect);
        return EqualRect(&rect, &screen) != FALSE;
    }));
    monitor = MonitorRect(window);
    EXPECT_EQ(monitor.right, 1024);
    EXPECT_EQ(monitor.bottom, 768);
    EXPECT_EQ(Settings(ENUM_REGISTRY_SETTINGS).dmPelsWidth, 1600u);
    platform::user::LeaveFullScreen(window);
    monitor = MonitorRect(window);
    EXPECT_TRUE(EqualRect(&monitor, &screen));
    EXPECT_TRUE(ResizeScreen(kStart, [&] {
        monitor = MonitorRect(window);
        return EqualRect(&monitor, &kStart) != FALSE;
    }));
}

// A program that turns back every move (as the saver's does).
bool HoldStill(HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
    if (message != WM_WINDOWPOSCHANGING) return false;
    RECT now;
    GetWindowRect(window, &now);
    auto* p = reinterpret_cast<WINDOWPOS*>(lParam);
    p->x = now.left, p->y = now.top, p->cx = now.right - now.left, p->cy = now.bottom - now.top;
    return true;
}

D3DPRESENT_PARAMETERS FullScreen(HWND window, const RECT& size) {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = static_cast<UINT>(size.right);
    p.BackBufferHeight = static_cast<UINT>(size.bottom);
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    p.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    return p;
}

D3DSURFACE_DESC BackBuffer(IDirect3DDevice9* device) {
    D3DSURFACE_DESC desc{};
    IDirect3DSurface9* surface = nullptr;
    if (device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface) == D3D_OK) {
        surface->GetDesc(&desc);
        surface->Release();
    }
    return desc;
}

// A device made at the desktop's mode is lost as the screen changes size, to a mode it offered or
// to one made since; its back buffer already has the new size when its owner sets up again, and
// the owner's reset, with the parameters it has, takes the new size over the whole screen and
// says so in them.
TEST_F(ScreenChange, AFullScreenDeviceAtTheDesktopsModeIsResetAtTheNewOne) {
    Recorder r;
    r.handler = HoldStill;
    HWND window = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 1280, 1024);
    Held<IDirect3D9> d3d{Direct3DCreate9(D3D_SDK_VERSION)};
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS params = FullScreen(window, kStart);
    IDirect3DDevice9* created = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &created),
              D3D_OK);
    Held<IDirect3DDevice9> device{created};
    const RECT later = Unoffered({0, 0, 1440, 900});
    const std::string make = MakeMode(later);
    const struct {
        RECT screen;
        std::string xrandr;
    } changes[] = {
        {{0, 0, 1600, 1200}, "-s 1600x1200"},
        {{0, 0, 1024, 768}, "-s 1024x768"},
        {later, make + " && " XRANDR " --output default --mode " + Made()},
        {kStart, "-s 1280x1024"},
    };
    for (const auto& [screen, xrandr] : changes) {
        const std::string size = SizeText(screen);
        ASSERT_TRUE(ChangeScreen(xrandr, [&] { return device->TestCooperativeLevel() != D3D_OK; }))
            << size << ": the device was never lost";
        EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET) << size;
        D3DSURFACE_DESC desc = BackBuffer(device.get());
        EXPECT_EQ(desc.Width, static_cast<UINT>(screen.right)) << size;
        EXPECT_EQ(desc.Height, static_cast<UINT>(screen.bottom)) << size;
        ASSERT_EQ(device->Reset(&params), D3D_OK) << size;
        EXPECT_EQ(params.BackBufferWidth, static_cast<UINT>(screen.right)) << size;
        EXPECT_EQ(params.BackBufferHeight, static_cast<UINT>(screen.bottom)) << size;
        EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK) << size;
        RECT rect{};
        GetWindowRect(window, &rect);
        EXPECT_TRUE(EqualRect(&rect, &screen)) << size;
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK) << size;
    }
}

// A device at a mode of its own keeps it through a change while the screen offers it, and goes
// to the desktop, through its owner's reset, once the screen no longer does.
TEST_F(ScreenChange, AFullScreenDevicesOwnModeLastsWhileTheScreenOffersIt) {
    Recorder r;
    r.handler = HoldStill;
    HWND window = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 1280, 1024);
    Held<IDirect3D9> d3d{Direct3DCreate9(D3D_SDK_VERSION)};
    ASSERT_NE(d3d, nullptr);
    const RECT own{0, 0, 1100, 700};
    ASSERT_TRUE(ChangeScreen(MakeMode(own), [&] { return Offers(own); }));
    D3DPRESENT_PARAMETERS params = FullScreen(window, own);
    IDirect3DDevice9* created = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &created),
              D3D_OK);
    Held<IDirect3DDevice9> device{created};
    const RECT screen{0, 0, 1600, 1200};
    ASSERT_TRUE(ResizeScreen(screen, [&] {
        RECT rect{};
        GetWindowRect(window, &rect);
        return EqualRect(&rect, &screen) != FALSE;
    }));
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(BackBuffer(device.get()).Width, 1100u);

    ASSERT_TRUE(ChangeScreen("--delmode default " + Made() + " && " XRANDR " -s 1280x1024",
                             [&] { return device->TestCooperativeLevel() != D3D_OK; }))
        << "the device was never lost";
    EXPECT_EQ(BackBuffer(device.get()).Width, 1280u);
    ASSERT_EQ(device->Reset(&params), D3D_OK);
    EXPECT_EQ(params.BackBufferWidth, 1280u);
    EXPECT_EQ(params.BackBufferHeight, 1024u);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_TRUE(EqualRect(&rect, &kStart));
}

// A windowed device switched to full screen at the size the desktop had when its program read
// it: the desktop as it is now, over the whole screen, whatever rectangle the program holds to.
TEST_F(ScreenChange, TheDesktopsFormerSizeAskedForIsTheDesktop) {
    Recorder r;
    r.handler = HoldStill;
    HWND window = r.Create(WS_POPUP | WS_VISIBLE, 100, 100, 320, 240);
    Held<IDirect3D9> d3d{Direct3DCreate9(D3D_SDK_VERSION)};
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS params = FullScreen(window, RECT{});
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_COPY;
    IDirect3DDevice9* created = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &created),
              D3D_OK);
    Held<IDirect3DDevice9> device{created};
    const RECT screen{0, 0, 1600, 1200};
    ASSERT_TRUE(ResizeScreen(screen, [&] { return GetSystemMetrics(SM_CXSCREEN) == screen.right; }));
    params = FullScreen(window, kStart);
    ASSERT_EQ(device->Reset(&params), D3D_OK);
    EXPECT_EQ(params.BackBufferWidth, 1600u);
    EXPECT_EQ(params.BackBufferHeight, 1200u);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_TRUE(EqualRect(&rect, &screen));
    const RECT monitor = MonitorRect(window);
    EXPECT_TRUE(EqualRect(&monitor, &screen));
}

}  // namespace
