// Real X11 windows (run under Xvfb): the frame as shown, and the preview inside a foreign window.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#ifdef HAVE_XRES
#include <X11/extensions/XRes.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "backend/surface_impl.h"
#include "platform/testing.h"
#include "recorder.h"
#include "stacking_level.h"
#include "user/popup.h"
#include "user/window_surface.h"

namespace {

constexpr DWORD kWindowed = 0x90ce0000;

TEST(X11, CaptionedWindowAsShown) {
    Recorder r;
    std::vector<unsigned char> shot;
    int w = 0, h = 0;
    platform::testing::CaptureFrame(1, [&](int width, int height, const std::vector<unsigned char>& rgba) {
        w = width, h = height, shot = rgba;
    });
    RECT rect{100, 100, 420, 340};
    AdjustWindowRect(&rect, kWindowed, FALSE);
    HWND window = CreateWindowExA(0, Recorder::kClass, "Oceliva Screensaver", kWindowed, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(r.Only(window, {WM_CREATE, WM_SIZE, WM_SHOWWINDOW}), (std::vector<UINT>{WM_CREATE, WM_SIZE, WM_SHOWWINDOW}));
    Recorder::Pump();
    platform::testing::CaptureFrame(0, nullptr);
    ASSERT_EQ(w, 328);
    ASSERT_EQ(h, 267);
    auto at = [&](int x, int y) {
        const unsigned char* p = &shot[(static_cast<size_t>(y) * w + x) * 4];
        return RGB(p[0], p[1], p[2]);
    };
    EXPECT_EQ(at(5, 5), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(at(2, 150), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(at(150, 150), 0u);
    if (const char* dir = std::getenv("OCELIVA_TEST_TMP")) {
        std::system((std::string("mkdir -p ") + dir).c_str());
        platform::backend::WritePng(std::string(dir) + "/x11_window.png", w, h, shot);
    }
}

// A window of ours raised while the full-screen one is still inside a window manager's frame (the
// manager is late to let go of it): restacking it under the raised one fails (BadMatch), and must
// not end the program.
TEST(X11, RestackingWhileTheFullScreenWindowIsStillFramedEndsNothing) {
    namespace backend = platform::backend;
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    backend::Surface* full = backend::CreateSurface(RECT{0, 0, 200, 150}, true);
    backend::Surface* raised = backend::CreateSurface(RECT{40, 40, 140, 100}, true);
    ASSERT_NE(full, nullptr);
    ASSERT_NE(raised, nullptr);
    backend::SetSurfaceManaged(full, false);
    Display* ours = nullptr;
    ::Window window = 0;
    ASSERT_TRUE(backend::X11Window(full->window, &ours, &window));
    const ::Window frame = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 220, 170, 0, 0, 0);
    XMapWindow(x, frame);
    XReparentWindow(x, window, frame, 10, 10);
    XSync(x, False);
    backend::RaiseSurface(raised, false);
    XSync(ours, False);  // where an error would end the program
    backend::DestroySurface(raised);
    backend::DestroySurface(full);
    XCloseDisplay(x);
}

// A window manager in a thread of the test's, on a connection of its own: it frames the window it
// is given (an X border, a title bar) and answers each move asked of it by placing the frame as its
// rule says, with the synthetic ConfigureNotify ICCCM asks for.
class StandInManager {
public:
    enum Rule { kInsideAtThePoint, kOuterCornerAtThePoint, kOnAGrid, kInsideOffAPanel };
    static constexpr int kBorder = 3, kTitle = 20, kGrid = 50, kPanel = 32;  // a panel along the top
    explicit StandInManager(::Window client) : client_(client) {}
    ~StandInManager() {
        stop_ = true;
        thread_.join();
    }
    // Once the client is framed, up to 10 s on a loaded machine.
    bool Framed() {
        for (int i = 0; i < 2000 && !framed_; ++i) Sleep(5);
        return framed_;
    }
    std::atomic<Rule> rule{kInsideAtThePoint};

private:
    void Run() {
        Display* x = XOpenDisplay(nullptr);
        if (!x) return;
        const ::Window root = DefaultRootWindow(x);
        XSelectInput(x, root, SubstructureRedirectMask);
        XWindowAttributes a{};
        XGetWindowAttributes(x, client_, &a);
        const ::Window frame = XCreateSimpleWindow(x, root, a.x, a.y, static_cast<unsigned>(a.width),
                                                   static_cast<unsigned>(a.height + kTitle), kBorder, 0, 0);
        XSelectInput(x, frame, SubstructureRedirectMask);
        XReparentWindow(x, client_, frame, 0, kTitle);
        XMapWindow(x, frame);
        XSync(x, False);
        framed_ = true;
        while (!stop_) {
            pollfd p{ConnectionNumber(x), POLLIN, 0};
            poll(&p, 1, 10);
            while (XPending(x)) {
                XEvent e;
                XNextEvent(x, &e);
                const XConfigureRequestEvent& r = e.xconfigurerequest;
                if (e.type != ConfigureRequest || r.window != client_ || !(r.value_mask & (CWX | CWY))) continue;
                int fx = r.x, fy = r.y;
                if (rule == kInsideAtThePoint || rule == kInsideOffAPanel) fx -= kBorder, fy -= kBorder;
                if (rule == kOnAGrid) fx = fx / kGrid * kGrid, fy = fy / kGrid * kGrid;
                if (rule == kInsideOffAPanel) fy = std::max(fy, kPanel);
                XMoveWindow(x, frame, fx, fy);
                XEvent n{};
                n.xconfigure = XConfigureEvent{ConfigureNotify, 0, True, x, client_, client_, fx + kBorder,
                                               fy + kBorder + kTitle, a.width, a.height, 0, None, False};
                XSendEvent(x, client_, False, StructureNotifyMask, &n);
                XFlush(x);
            }
        }
        XCloseDisplay(x);
    }
    const ::Window client_;
    std::atomic<bool> stop_{false}, framed_{false};
    std::thread thread_{[this] { Run(); }};
};

// A framed surface's move takes the manager's answer: the frame's outer corner goes where it was
// asked, whether the manager puts a frame's inside there (twm) or its outer corner (ICCCM), and a
// manager that puts it elsewhere is asked no more often than one that puts it there.
TEST(X11, AFramedMoveTakesTheManagersAnswer) {
    namespace backend = platform::backend;
    backend::Surface* surface = backend::CreateSurface(RECT{40, 40, 240, 190}, true);
    ASSERT_NE(surface, nullptr);
    Display* ours = nullptr;
    ::Window window = 0;
    ASSERT_TRUE(backend::X11Window(surface->window, &ours, &window));
    XSync(ours, False);
    StandInManager manager(window);
    ASSERT_TRUE(manager.Framed());
    using Rule = StandInManager::Rule;
    const struct {
        const char* name;
        Rule rule;
        POINT to, frame;
    } cases[] = {
        {"its outer corner at the point", Rule::kOuterCornerAtThePoint, {100, 120}, {100, 120}},
        {"its outer corner, again", Rule::kOuterCornerAtThePoint, {110, 130}, {110, 130}},
        {"its inside at the point", Rule::kInsideAtThePoint, {300, 200}, {300, 200}},
        {"its inside, again", Rule::kInsideAtThePoint, {320, 210}, {320, 210}},
        {"on a grid", Rule::kOnAGrid, {123, 87}, {100, 50}},
    };
    unsigned long placedAsAsked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager.rule = c.rule;
        const unsigned long before = XNextRequest(ours);
        backend::SetSurfaceRect(surface, RECT{c.to.x, c.to.y, c.to.x + 200, c.to.y + 150});
        const unsigned long requests = XNextRequest(ours) - before;
        const RECT at = backend::GetSurfaceRect(surface);
        EXPECT_EQ(at.left, c.frame.x);
        EXPECT_EQ(at.top, c.frame.y);
        if (c.rule == Rule::kOnAGrid) EXPECT_LE(requests, placedAsAsked) << "asked the server again and again";
        else placedAsAsked = requests;
    }
    backend::DestroySurface(surface);
}

// A window of another program, as a preview's host makes one, shown at (x, y) at the preview's size.
::Window HostWindow(Display* x, int left, int top) {
    ::Window host = XCreateSimpleWindow(x, DefaultRootWindow(x), left, top, 152, 112, 0, 0, 0);
    XMapWindow(x, host);
    XSync(x, False);
    return host;
}

TEST(X11, PreviewChildLivesAndDiesWithItsForeignWindow) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    ::Window foreign = HostWindow(x, 0, 0);
    HWND parent = reinterpret_cast<HWND>(static_cast<uintptr_t>(foreign));
    Recorder r;
    EXPECT_EQ(r.Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, reinterpret_cast<HWND>(uintptr_t{0x7fffff0})), nullptr);
    ASSERT_TRUE(IsWindow(parent));
    RECT pc;
    ASSERT_TRUE(GetClientRect(parent, &pc));
    EXPECT_EQ(pc.right, 152);
    EXPECT_EQ(pc.bottom, 112);
    HWND child = r.Create(WS_CHILD | WS_VISIBLE, 0, 0, pc.right, pc.bottom, parent);
    ASSERT_NE(child, nullptr);
    RECT c;
    GetClientRect(child, &c);
    EXPECT_EQ(c.right, 152);
    Recorder::Pump();
    XDestroyWindow(x, foreign);
    XSync(x, False);
    MSG m;
    for (int i = 0; i < 1000 && IsWindow(child); ++i) {  // up to 5 s on a loaded machine
        Sleep(5);
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(r.Only(child, {WM_DESTROY}).size(), 1u);
    XCloseDisplay(x);
}

// The items of a window property of the given type (longs for 32-bit values); empty when none.
template <typename Item>
std::vector<Item> Property(Display* x, ::Window w, Atom name, Atom type) {
    Atom actual;
    int format;
    unsigned long items = 0, rest = 0;
    unsigned char* data = nullptr;
    std::vector<Item> values;
    if (XGetWindowProperty(x, w, name, 0, 1 << 16, False, type, &actual, &format, &items, &rest, &data) == Success && data)
        values.assign(reinterpret_cast<Item*>(data), reinterpret_cast<Item*>(data) + items);
    if (data) XFree(data);
    return values;
}

const platform::EmbeddedIcon kBlueIcon(979, [] { return std::vector{SquareIconImage(32, 0xFF0000FF)}; });

// The _NET_WM_ICON values (width, height, pixels...) of every top-level X11 window that has one.
std::vector<std::vector<unsigned long>> IconsOnScreen(Display* x) {
    std::vector<std::vector<unsigned long>> icons;
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
    Atom icon = XInternAtom(x, "_NET_WM_ICON", False);
    for (unsigned i = 0; i < count; ++i)
        if (auto values = Property<unsigned long>(x, children[i], icon, XA_CARDINAL); values.size() >= 2)
            icons.push_back(values);
    if (children) XFree(children);
    return icons;
}

TEST(X11, ClassIconReachesTheWindowManager) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    Recorder r;
    HWND w = CreateWithClassIcon("X11WithIcon", LoadIconA(nullptr, MAKEINTRESOURCEA(979)), kWindowed | WS_VISIBLE);
    ASSERT_NE(w, nullptr);
    Recorder::Pump();
    auto icons = IconsOnScreen(x);
    ASSERT_EQ(icons.size(), 1u);
    ASSERT_EQ(icons[0].size(), 2u + 32 * 32);
    EXPECT_EQ(icons[0][0], 32u);
    EXPECT_EQ(icons[0][1], 32u);
    EXPECT_EQ(icons[0][2] & 0xFFFFFFFFu, 0xFF0000FFu);  // 32-bit values in longs, sign-extended
    SendMessageA(w, WM_SETICON, ICON_BIG, 0);
    EXPECT_TRUE(IconsOnScreen(x).empty());
    DestroyWindow(w);
    XCloseDisplay(x);
}

// The top-level X11 window whose WM_NAME is `name` (0 when none).
::Window FindByName(Display* x, const std::string& name) {
    ::Window root, parent, *children = nullptr, found = 0;
    unsigned count = 0;
    XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && !found; ++i) {
        char* text = nullptr;
        if (XFetchName(x, children[i], &text) && text && name == text) found = children[i];
        if (text) XFree(text);
    }
    if (children) XFree(children);
    return found;
}

// A captioned window of the recorder's class shown at (100, 100), and its X window (0 when none).
::Window ShowCaptioned(Display* x, const char* name, HWND* window) {
    *window = CreateWindowExA(0, Recorder::kClass, name, kWindowed | WS_VISIBLE, 100, 100, 320, 240, nullptr, nullptr,
                              nullptr, nullptr);
    Recorder::Pump();
    XSync(x, False);
    return *window ? FindByName(x, name) : 0;
}

#ifdef HAVE_XRES
// The X resources the client that made `resource` holds, by type, as the server counts them.
std::map<std::string, int> ResourcesOfClient(Display* x, XID resource) {
    std::map<std::string, int> held;
    int count = 0;
    XResClient* clients = nullptr;
    XResQueryClients(x, &count, &clients);
    for (int i = 0; i < count; ++i) {
        if ((resource & ~clients[i].resource_mask) != clients[i].resource_base) continue;
        int types = 0;
        XResType* type = nullptr;
        XResQueryClientResources(x, clients[i].resource_base, &types, &type);
        for (int t = 0; t < types; ++t) {
            char* name = XGetAtomName(x, type[t].resource_type);
            held[name] = static_cast<int>(type[t].count);
            XFree(name);
        }
        XFree(type);
    }
    XFree(clients);
    return held;
}
#endif

// A window shown, drawn and destroyed leaves nothing behind on the X server: SDL makes a colormap
// for each X window and leaves it there when the window goes.
TEST(X11, ADestroyedWindowLeavesNoXResourceBehind) {
#ifndef HAVE_XRES
    GTEST_SKIP() << "built without the X-Resource library (libxres-dev)";
#else
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    int event = 0, error = 0;
    if (!XResQueryExtension(x, &event, &error)) GTEST_SKIP() << "the X server has no X-Resource extension";
    Recorder r;
    HWND main = nullptr;
    const ::Window window = ShowCaptioned(x, "Resource keeper", &main);
    ASSERT_NE(window, 0u);
    Display* ours = nullptr;
    ::Window same = 0;
    ASSERT_TRUE(platform::backend::X11Window(platform::backend::SurfaceOfX11Window(window)->window, &ours, &same));
    auto showAndDestroy = [&] {
        HWND sheet = CreateWindowExA(0, Recorder::kClass, "Sheet", kWindowed | WS_VISIBLE, 140, 140, 300, 200, main,
                                     nullptr, nullptr, nullptr);
        Recorder::Pump();
        DestroyWindow(sheet);
        Recorder::Pump();
        XSync(ours, False);
    };
    showAndDestroy();
    const std::map<std::string, int> first = ResourcesOfClient(x, window);
    ASSERT_FALSE(first.empty());
    for (int i = 0; i < 5; ++i) showAndDestroy();
    EXPECT_EQ(ResourcesOfClient(x, window), first);
    DestroyWindow(main);
    XCloseDisplay(x);
#endif
}

// The window that has the keyboard (None, PointerRoot or a window).
::Window KeyboardFocus(Display* x) {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    return focus;
}

std::string NetWmName(Display* x, ::Window w) {
    auto name = Property<char>(x, w, XInternAtom(x, "_NET_WM_NAME", False), XInternAtom(x, "UTF8_STRING", False));
    return std::string(name.begin(), name.end());
}

TEST(X11, WindowTextNamesTheWindowAndOnlyOwnedWindowsAreTransient) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    Recorder r;
    HWND main = CreateWindowExA(0, Recorder::kClass, "Oceliva Screensaver", kWindowed | WS_VISIBLE, 100, 100, 320, 240,
                                nullptr, nullptr, nullptr, nullptr);
    HWND owned = CreateWindowExA(0, Recorder::kClass, "Display Settings", WS_POPUP | WS_CAPTION | WS_VISIBLE, 150, 150,
                                 200, 100, main, nullptr, nullptr, nullptr);
    ASSERT_NE(owned, nullptr);
    Recorder::Pump();
    ::Window top = FindByName(x, "Oceliva Screensaver"), dialog = FindByName(x, "Display Settings");
    ASSERT_NE(top, 0u);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(NetWmName(x, top), "Oceliva Screensaver");
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(x, top, &hint));
    EXPECT_STREQ(hint.res_name, "oceliva");
    EXPECT_STREQ(hint.res_class, "oceliva");
    XFree(hint.res_name);
    XFree(hint.res_class);
    ::Window transientFor = 0;
    EXPECT_FALSE(XGetTransientForHint(x, top, &transientFor)) << transientFor;
    ASSERT_TRUE(XGetTransientForHint(x, dialog, &transientFor));
    EXPECT_EQ(transientFor, top);

    // Renamed, shown again and raised, it keeps its name and stays nobody's transient.
    SetWindowTextA(main, "Jelly \xE9t\xE9");
    ShowWindow(main, SW_HIDE);
    ShowWindow(main, SW_SHOW);
    SetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Recorder::Pump();
    XSync(x, False);
    EXPECT_EQ(NetWmName(x, top), "Jelly \u00e9t\u00e9");
    EXPECT_FALSE(XGetTransientForHint(x, top, &transientFor)) << transientFor;
    DestroyWindow(main);
    XCloseDisplay(x);
}

// A pop-up (a menu, a drop-down list) is kept from any window manager, which would frame it, list
// it as a task and hand it the focus; shown, it holds the pointer and the keyboard, as menus on X11
// do, and it lets go of both as it goes. Its owner is the manager's, and keeps the focus.
TEST(X11, APopupIsNoManagersAndHoldsThePointerAndKeyboardWhileShown) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    Recorder r;
    HWND main = CreateWindowExA(0, Recorder::kClass, "Owner", kWindowed | WS_VISIBLE, 100, 100, 320, 240, nullptr,
                                nullptr, nullptr, nullptr);
    HWND list = platform::user::CreatePopup(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, Recorder::kClass,
                                            WS_POPUP | WS_BORDER, RECT{120, 200, 270, 280}, RECT{120, 180, 270, 200}, main);
    ASSERT_NE(list, nullptr);
    SetWindowTextA(list, "Drop list");
    ShowWindow(list, SW_SHOWNOACTIVATE);
    Recorder::Pump();
    XSync(x, False);
    auto overrideRedirect = [&](const char* name) {
        XWindowAttributes a{};
        const ::Window w = FindByName(x, name);
        return w && XGetWindowAttributes(x, w, &a) && a.override_redirect;
    };
    // Another client's grabs fail while ours hold (one that succeeds is let go at once).
    auto held = [&] {
        const int pointer = XGrabPointer(x, DefaultRootWindow(x), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                         None, None, CurrentTime);
        const int keyboard = XGrabKeyboard(x, DefaultRootWindow(x), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XUngrabPointer(x, CurrentTime);
        XUngrabKeyboard(x, CurrentTime);
        XSync(x, False);
        return std::to_string(pointer == AlreadyGrabbed) + std::to_string(keyboard == AlreadyGrabbed);
    };
    EXPECT_TRUE(overrideRedirect("Drop list"));
    EXPECT_FALSE(overrideRedirect("Owner"));
    EXPECT_EQ(held(), "11") << "the pointer and the keyboard (1: held by the pop-up)";
    EXPECT_EQ(KeyboardFocus(x), FindByName(x, "Owner"));
    EXPECT_EQ(GetActiveWindow(), main);
    ShowWindow(list, SW_HIDE);
    Recorder::Pump();
    EXPECT_EQ(held(), "00") << "the pointer and the keyboard (1: still held)";
    DestroyWindow(main);
    XCloseDisplay(x);
}

// Runs the queue until `done` holds, up to 10 s on a loaded machine.
bool PumpUntil(const std::function<bool()>& done) {
    MSG m;
    for (int i = 0; i < 2000 && !done(); ++i) {
        Sleep(5);
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    return done();
}

// Runs the queue for a while: time for a wrong answer to show.
void PumpFor(int milliseconds) {
    MSG m;
    for (int i = 0; i < milliseconds / 5; ++i) {
        Sleep(5);
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
}

// Moved or sized by another client (as by a window manager), a window hears of it as of any change
// of its rectangle, and X is given what its procedure answers: taken, the window has the new
// rectangle; turned back, the X window returns to the one the procedure keeps.
TEST(X11, MovesAndSizesFromOutsideGoThroughTheWindowProcedure) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    Recorder r;
    bool turnBack = false;
    RECT kept{};
    std::vector<WINDOWPOS> proposed;
    r.handler = [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
        if (message != WM_WINDOWPOSCHANGING) return false;
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        proposed.push_back(*wp);
        if (turnBack) *wp = WINDOWPOS{wp->hwnd, wp->hwndInsertAfter, kept.left, kept.top, kept.right - kept.left, kept.bottom - kept.top, wp->flags};
        return false;
    };
    HWND window = CreateWindowExA(0, Recorder::kClass, "From outside", WS_POPUP | WS_VISIBLE, 100, 100, 320, 240,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    Recorder::Pump();
    XSync(x, False);
    const ::Window xw = FindByName(x, "From outside");
    ASSERT_NE(xw, 0u);
    auto xRect = [&] {
        XWindowAttributes a{};
        XGetWindowAttributes(x, xw, &a);
        return RECT{a.x, a.y, a.x + a.width, a.y + a.height};
    };
    struct Case {
        const char* name;
        bool turnBack;
        RECT outside;
        std::vector<UINT> messages;  // of the positioning ones
    };
    const Case cases[] = {
        {"sized", false, {100, 100, 500, 400}, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}},
        {"moved", false, {150, 120, 550, 420}, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}},
        {"moved and sized", false, {60, 70, 380, 310}, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}},
        {"sized, turned back", true, {60, 70, 960, 770}, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
        {"moved, turned back", true, {300, 200, 620, 440}, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetWindowRect(window, &kept);
        turnBack = c.turnBack;
        proposed.clear();
        r.Clear();
        XMoveResizeWindow(x, xw, c.outside.left, c.outside.top, c.outside.right - c.outside.left, c.outside.bottom - c.outside.top);
        XSync(x, False);
        const RECT expected = c.turnBack ? kept : c.outside;
        RECT now{};
        EXPECT_TRUE(PumpUntil([&] { return GetWindowRect(window, &now) && EqualRect(&now, &expected) && !proposed.empty(); }))
            << "at " << now.left << "," << now.top << " " << now.right - now.left << "x" << now.bottom - now.top;
        ASSERT_FALSE(proposed.empty());
        EXPECT_EQ(proposed[0].x, c.outside.left);
        EXPECT_EQ(proposed[0].y, c.outside.top);
        EXPECT_EQ(proposed[0].cx, c.outside.right - c.outside.left);
        EXPECT_EQ(proposed[0].cy, c.outside.bottom - c.outside.top);
        EXPECT_TRUE(PumpUntil([&] { RECT held = xRect(); return EqualRect(&held, &expected) != FALSE; }));
        Recorder::Pump();
        EXPECT_EQ(r.Only(window, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}), c.messages);
        if (c.turnBack) {
            EXPECT_EQ(proposed.size(), 1u) << "asked again about its own answer";
        }
    }
    DestroyWindow(window);
    XCloseDisplay(x);
}

// A window manager that keeps frames off a panel puts a window asked to go under it below it: the
// window is where the manager put it, though the frame was there already and nothing but the
// manager's answer tells of it.
TEST(X11, AWindowIsWhereTheManagerPutsIt) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    Recorder r;
    HWND window = nullptr;
    const ::Window ours = ShowCaptioned(x, "Off the panel", &window);
    ASSERT_NE(ours, 0u);
    StandInManager manager(ours);
    ASSERT_TRUE(manager.Framed());
    manager.rule = StandInManager::kInsideOffAPanel;
    const struct {
        const char* name;
        POINT to, at;
    } cases[] = {
        {"below the panel", {160, 80}, {160, 80}},
        {"under it", {100, 10}, {100, StandInManager::kPanel}},
        {"under it again, where the frame is", {100, 5}, {100, StandInManager::kPanel}},
        {"along it", {160, 0}, {160, StandInManager::kPanel}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetWindowPos(window, nullptr, c.to.x, c.to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT now{};
        EXPECT_TRUE(PumpUntil([&] { return GetWindowRect(window, &now) && now.left == c.at.x && now.top == c.at.y; }))
            << "at " << now.left << "," << now.top;
    }
    DestroyWindow(window);
    XCloseDisplay(x);
}

// Whoever restacks them (another client here, as a window manager would), owned windows go back
// directly over their owner, however the windows beside them moved before, and under another
// client's window that lies over it; a press on an owner its modal window disabled brings that one
// forward, with the keyboard.
TEST(X11, OwnedWindowsGoBackOverTheirOwnerWhoeverRestacksThem) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const ::Window neighbour = HostWindow(x, 60, 60);  // made first, it lies under the owner
    Recorder r;
    HWND owner = CreateWindowExA(0, Recorder::kClass, "Restacked owner", kWindowed | WS_VISIBLE, 100, 100, 320, 240,
                                 nullptr, nullptr, nullptr, nullptr);
    HWND owned = CreateWindowExA(0, Recorder::kClass, "Restacked owned", WS_POPUP | WS_CAPTION | WS_VISIBLE, 150, 150,
                                 200, 100, owner, nullptr, nullptr, nullptr);
    ASSERT_NE(owned, nullptr);
    EnableWindow(owner, FALSE);  // as a modal sheet does
    Recorder::Pump();
    XSync(x, False);
    const ::Window o = FindByName(x, "Restacked owner"), s = FindByName(x, "Restacked owned");
    ASSERT_NE(o, 0u);
    ASSERT_NE(s, 0u);
    auto over = [&](::Window a, ::Window b) { return StackingLevel(x, a) > StackingLevel(x, b); };
    ASSERT_TRUE(PumpUntil([&] { return over(s, o) && KeyboardFocus(x) == s; }));
    const std::pair<const char*, std::function<void()>> restacks[] = {
        {"the owner raised", [&] { XRaiseWindow(x, o); }},
        {"the window under the owner raised, then the owner", [&] {
             XRaiseWindow(x, neighbour);
             XSync(x, False);
             Recorder::Pump();
             XRaiseWindow(x, o);
         }},
        {"the owned window lowered, another client's window over the owner", [&] {
             XRaiseWindow(x, neighbour);
             XLowerWindow(x, s);
         }},
        {"the owned window lowered", [&] { XLowerWindow(x, s); }},
        {"the owner put over it", [&] {
             XWindowChanges c{};
             c.sibling = s;
             c.stack_mode = Above;
             XConfigureWindow(x, o, CWSibling | CWStackMode, &c);
         }},
    };
    for (const auto& [name, restack] : restacks) {
        SCOPED_TRACE(name);
        restack();
        XSync(x, False);
        ASSERT_TRUE(over(o, s));
        EXPECT_TRUE(PumpUntil([&] { return StackingLevel(x, s) == StackingLevel(x, o) + 1; }))
            << "the owned window lies at " << StackingLevel(x, s) << ", its owner at " << StackingLevel(x, o);
    }

    const ::Window cover = XCreateSimpleWindow(x, DefaultRootWindow(x), 120, 120, 300, 200, 0, 0, 0);
    XMapWindow(x, cover);
    XSetInputFocus(x, cover, RevertToNone, CurrentTime);
    XSync(x, False);
    platform::testing::Click(owner, 10, 230);  // out of the cover's way
    EXPECT_TRUE(PumpUntil([&] { return over(s, cover); })) << "the owned window stays under the other client's";
    EXPECT_TRUE(PumpUntil([&] { return KeyboardFocus(x) == s; })) << "the focus is on " << KeyboardFocus(x);
    XDestroyWindow(x, cover);
    XDestroyWindow(x, neighbour);
    DestroyWindow(owner);
    XCloseDisplay(x);
}

// The keyboard let go of, by another client or a window manager that ended, the active window takes it
// back; given to another client's window, it stays there, and the program has no active window,
// which would take it back once that client lets go of it.
TEST(X11, TheActiveWindowTakesTheKeyboardBackFromNobody) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    Recorder r;
    HWND window = nullptr;
    const ::Window ours = ShowCaptioned(x, "Keyboard keeper", &window);
    ASSERT_NE(ours, 0u);
    ASSERT_TRUE(PumpUntil([&] { return KeyboardFocus(x) == ours; }));
    const std::pair<const char*, ::Window> nobody[] = {
        {"none", None}, {"the pointer's root", PointerRoot}, {"the root", DefaultRootWindow(x)}};
    for (const auto& [name, to] : nobody) {
        SCOPED_TRACE(name);
        XSetInputFocus(x, to, RevertToNone, CurrentTime);
        XSync(x, False);
        EXPECT_TRUE(PumpUntil([&] { return KeyboardFocus(x) == ours; })) << "the focus is on " << KeyboardFocus(x);
    }
    const ::Window other = HostWindow(x, 500, 400);
    XSetInputFocus(x, other, RevertToNone, CurrentTime);
    XSync(x, False);
    PumpFor(1000);
    EXPECT_EQ(KeyboardFocus(x), other);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    XDestroyWindow(x, other);  // the focus goes to nobody
    XSync(x, False);
    PumpFor(1000);
    EXPECT_EQ(KeyboardFocus(x), None);
    DestroyWindow(window);
    XCloseDisplay(x);
}

// A window manager (this test here, as it redirects the root's substructure) hands the keyboard to
// nobody, to the pointer's window or to the root, as twm does when the pointer goes onto the desktop,
// or as some do on an empty workspace: it stays there, and the window is neither focused, raised nor
// activated through the manager, with its check window (EWMH) or without (twm).
TEST(X11, UnderAWindowManagerTheKeyboardGivenToNobodyStaysThere) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    Recorder r;
    HWND window = nullptr;
    const ::Window ours = ShowCaptioned(x, "Keyboard left", &window);
    const ::Window root = DefaultRootWindow(x);
    ASSERT_NE(ours, 0u);
    const Atom checkAtom = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    for (const bool ewmh : {false, true}) {
        SCOPED_TRACE(ewmh ? "a manager with a check window" : "a manager without one");
        SetActiveWindow(window);
        ASSERT_TRUE(PumpUntil([&] { return KeyboardFocus(x) == ours; }));
        XSelectInput(x, root, SubstructureRedirectMask);
        ::Window check = 0;
        if (ewmh) {
            check = XCreateSimpleWindow(x, root, 0, 0, 1, 1, 0, 0, 0);
            for (::Window on : {root, check})
                XChangeProperty(x, on, checkAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
        }
        XSync(x, False);
        const std::pair<const char*, ::Window> nobody[] = {{"none", None}, {"the pointer's root", PointerRoot}, {"the root", root}};
        for (const auto& [name, to] : nobody) {
            SCOPED_TRACE(name);
            XSetInputFocus(x, to, RevertToNone, CurrentTime);
            XSync(x, False);
            PumpFor(500);
            EXPECT_EQ(KeyboardFocus(x), to);
            int asked = 0;  // to raise or activate our window
            for (XEvent e{}; XPending(x);) {
                XNextEvent(x, &e);
                if ((e.type == ConfigureRequest && e.xconfigurerequest.window == ours) ||
                    (e.type == ClientMessage && e.xclient.window == ours))
                    ++asked;
            }
            EXPECT_EQ(asked, 0);
            EXPECT_EQ(GetActiveWindow(), nullptr);
        }
        XSelectInput(x, root, NoEventMask);  // the manager ends
        if (check) {
            XDeleteProperty(x, root, checkAtom);
            XDestroyWindow(x, check);
        }
        XSync(x, False);
    }
    DestroyWindow(window);
    XCloseDisplay(x);
}

// Where no window manager keeps a window above the others (here none runs), a topmost window goes
// back over another client's window raised or shown over it, not over a pop-up's (a menu, which
// lies over everything), nor over another window kept on top (one that asks to be above, framed by a
// manager or not: windows kept on top share the top), and no longer once it is not topmost. It says
// it is kept on top, as a manager would, for the others.
TEST(X11, ATopmostWindowGoesBackOverOtherClientsWindows) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    Recorder r;
    HWND window = nullptr;
    const ::Window ours = ShowCaptioned(x, "Kept on top", &window);
    ASSERT_NE(ours, 0u);
    const Atom netWmState = XInternAtom(x, "_NET_WM_STATE", False), above = XInternAtom(x, "_NET_WM_STATE_ABOVE", False);
    const Atom wmState = XInternAtom(x, "WM_STATE", False);
    const struct {
        const char* name;
        bool topmost;
        bool raised;  // made under ours and raised; otherwise shown over it
        bool popup;
        bool asksAbove;
        bool framed;  // inside a frame, as a window manager's
        bool backOnTop;
    } cases[] = {
        {"another client's window raised", true, true, false, false, false, true},
        {"another client's window shown", true, false, false, false, false, true},
        {"a pop-up shown", true, false, true, false, false, false},
        {"another window kept on top shown", true, false, false, true, false, false},
        {"another window kept on top, framed, shown", true, false, false, true, true, false},
        {"another client's window raised, no longer topmost", false, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetWindowPos(window, c.topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        Recorder::Pump();
        const auto state = Property<Atom>(x, ours, netWmState, XA_ATOM);
        EXPECT_EQ(std::count(state.begin(), state.end(), above), c.topmost ? 1 : 0) << "in its _NET_WM_STATE";
        XSetWindowAttributes a{};
        a.override_redirect = c.popup;
        const ::Window other = XCreateWindow(x, DefaultRootWindow(x), 150, 150, 200, 150, 0, CopyFromParent, InputOutput,
                                             CopyFromParent, CWOverrideRedirect, &a);
        ::Window client = other;
        if (c.framed) {
            client = XCreateSimpleWindow(x, other, 0, 20, 200, 130, 0, 0, 0);
            const long normal[] = {NormalState, None};
            XChangeProperty(x, client, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(normal), 2);
            XMapWindow(x, client);
        }
        if (c.asksAbove)
            XChangeProperty(x, client, netWmState, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&above), 1);
        if (c.raised) XLowerWindow(x, other);
        XMapWindow(x, other);
        XSync(x, False);
        if (c.raised) {
            ASSERT_TRUE(PumpUntil([&] { return StackingLevel(x, ours) > StackingLevel(x, other); }));
            XRaiseWindow(x, other);
            XSync(x, False);
        }
        if (c.backOnTop) {
            EXPECT_TRUE(PumpUntil([&] { return StackingLevel(x, ours) > StackingLevel(x, other); }))
                << "the other window lies over ours";
        } else {
            PumpFor(1000);
            EXPECT_GT(StackingLevel(x, other), StackingLevel(x, ours));
        }
        XDestroyWindow(x, other);
    }
    DestroyWindow(window);
    XCloseDisplay(x);
}

// A window made topmost (WS_EX_TOPMOST) and shown by ShowWindow, never by SetWindowPos, is kept on
// top and says so as well, where no window manager keeps windows above (here none runs).
TEST(X11, AWindowMadeTopmostIsKeptOnTopOnceShown) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    Recorder r;
    HWND window = CreateWindowExA(WS_EX_TOPMOST, Recorder::kClass, "Made topmost", kWindowed, 100, 100, 320, 240, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    Recorder::Pump();
    XSync(x, False);
    const ::Window ours = FindByName(x, "Made topmost");
    ASSERT_NE(ours, 0u);
    const auto state = Property<Atom>(x, ours, XInternAtom(x, "_NET_WM_STATE", False), XA_ATOM);
    EXPECT_EQ(std::count(state.begin(), state.end(), XInternAtom(x, "_NET_WM_STATE_ABOVE", False)), 1)
        << "in its _NET_WM_STATE";
    const ::Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 150, 150, 200, 150, 0, 0, 0);
    XMapWindow(x, other);
    XSync(x, False);
    EXPECT_TRUE(PumpUntil([&] { return StackingLevel(x, ours) > StackingLevel(x, other); }))
        << "another client's window shown lies over ours";
    XDestroyWindow(x, other);
    DestroyWindow(window);
    XCloseDisplay(x);
}

// Minimized, a window is the window manager's to iconify (another client that redirects the root's
// substructure here, as a manager does): it is asked to (ICCCM's WM_CHANGE_STATE), and the window is
// minimized only once the manager has made it iconic, unmapped with WM_STATE saying so, and restored
// when the manager maps it again. A manager that leaves it alone (dwm, i3), or unmaps it for
// something else, leaves it restored and running; with no manager it stays as it was.
TEST(X11, MinimizeAsksTheWindowManagerToIconify) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    Recorder r;
    HWND window = nullptr;
    const ::Window ours = ShowCaptioned(x, "Minimized", &window);
    ASSERT_NE(ours, 0u);
    auto mapped = [&] {
        XWindowAttributes a{};
        return XGetWindowAttributes(x, ours, &a) && a.map_state == IsViewable;
    };
    r.Clear();
    ShowWindow(window, SW_MINIMIZE);
    Recorder::Pump();
    EXPECT_FALSE(IsIconic(window)) << "minimized with no manager";
    EXPECT_TRUE(mapped()) << "withdrawn with no manager";
    EXPECT_TRUE(r.Of(WM_SIZE).empty());

    Display* manager = XOpenDisplay(nullptr);
    ASSERT_NE(manager, nullptr);
    XSelectInput(manager, DefaultRootWindow(manager), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(manager, False);
    const Atom changeState = XInternAtom(manager, "WM_CHANGE_STATE", False);
    const Atom wmState = XInternAtom(manager, "WM_STATE", False);
    auto setState = [&](long state) {
        const long data[2] = {state, None};
        XChangeProperty(manager, ours, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(data), 2);
        XSync(manager, False);
    };
    setState(NormalState);
    ShowWindow(window, SW_MINIMIZE);
    bool asked = false;
    for (int i = 0; i < 2000 && !asked; ++i, Sleep(5))
        for (XEvent e{}; !asked && XPending(manager);) {
            XNextEvent(manager, &e);
            asked = e.type == ClientMessage && e.xclient.window == ours && e.xclient.message_type == changeState &&
                    e.xclient.data.l[0] == IconicState;
        }
    EXPECT_TRUE(asked) << "the manager was not asked to iconify the window";
    PumpFor(500);  // the manager leaves it alone
    EXPECT_FALSE(IsIconic(window)) << "minimized while the manager left it on the screen";
    EXPECT_TRUE(mapped()) << "withdrawn";
    XUnmapWindow(manager, ours);  // as for another desktop
    XSync(manager, False);
    PumpFor(500);
    EXPECT_FALSE(IsIconic(window)) << "minimized by an unmap alone";
    setState(IconicState);  // iconified, as twm does it: the state after the unmap
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(window) != FALSE; })) << "not minimized once iconic";
    setState(NormalState);
    XMapWindow(manager, ours);  // and restored
    XSync(manager, False);
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(window); })) << "not restored";
    EXPECT_TRUE(mapped());
    std::vector<WPARAM> sizes;
    for (const Recorded& m : r.Of(WM_SIZE)) sizes.push_back(m.wParam);
    EXPECT_EQ(sizes, (std::vector<WPARAM>{SIZE_MINIMIZED, SIZE_RESTORED}));
    XCloseDisplay(manager);
    DestroyWindow(window);
    XCloseDisplay(x);
}

// A window manager that follows EWMH in a thread of the test's, on a connection of its own, and keeps
// a record of each window by its id, as KWin does: a managed one for a window it maps on request,
// whose size hints it follows and holds sizes to, and an unmanaged one for an override-redirect
// window it sees mapped, or finds mapped as it starts. It lets go of an unmanaged record only once
// it has taken the window as a managed one, and clears then the events it asked of the window, the
// managed record's with them. Full screen is the EWMH state, over the whole screen.
class RecordKeepingManager {
public:
    ~RecordKeepingManager() {
        stop_ = true;
        thread_.join();
    }
    // Once it has the root, up to 10 s on a loaded machine.
    bool Ready() {
        for (int i = 0; i < 2000 && !ready_; ++i) Sleep(5);
        return ready_;
    }

private:
    struct Managed {
        int minWidth = 0, minHeight = 0, maxWidth = 1 << 15, maxHeight = 1 << 15;
        bool fullScreen = false;
        XWindowAttributes before{};  // where it was before full screen
    };
    void ReadHints(Display* x, ::Window w, Managed* m) {
        XSizeHints hints{};
        long supplied = 0;
        XGetWMNormalHints(x, w, &hints, &supplied);
        *m = Managed{0, 0, 1 << 15, 1 << 15, m->fullScreen, m->before};
        if (hints.flags & PMinSize) m->minWidth = hints.min_width, m->minHeight = hints.min_height;
        if (hints.flags & PMaxSize) m->maxWidth = hints.max_width, m->maxHeight = hints.max_height;
    }
    void Handle(Display* x, const XEvent& e) {
        const ::Window root = DefaultRootWindow(x);
        const Atom state = XInternAtom(x, "_NET_WM_STATE", False), full = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
        switch (e.type) {
        case MapRequest: {
            const ::Window w = e.xmaprequest.window;
            XSelectInput(x, w, PropertyChangeMask | StructureNotifyMask);
            ReadHints(x, w, &managed_[w]);
            XMapWindow(x, w);
            if (unmanaged_.erase(w)) XSelectInput(x, w, NoEventMask);
            break;
        }
        case MapNotify:
            if (e.xmap.event == root && e.xmap.override_redirect) {
                unmanaged_.insert(e.xmap.window);
                XSelectInput(x, e.xmap.window, StructureNotifyMask);
            }
            break;
        case UnmapNotify:
            if (e.xunmap.event == root) managed_.erase(e.xunmap.window);
            break;
        case PropertyNotify:
            if (e.xproperty.atom == XA_WM_NORMAL_HINTS && managed_.count(e.xproperty.window))
                ReadHints(x, e.xproperty.window, &managed_[e.xproperty.window]);
            break;
        case ConfigureRequest: {
            const XConfigureRequestEvent& r = e.xconfigurerequest;
            XWindowChanges c{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
            unsigned mask = r.value_mask;
            if (auto m = managed_.find(r.window); m != managed_.end()) {
                if (m->second.fullScreen) mask &= ~(CWX | CWY | CWWidth | CWHeight);
                c.width = std::clamp(c.width, m->second.minWidth, m->second.maxWidth);
                c.height = std::clamp(c.height, m->second.minHeight, m->second.maxHeight);
            }
            XConfigureWindow(x, r.window, mask, &c);
            break;
        }
        case ClientMessage: {
            auto m = managed_.find(e.xclient.window);
            if (e.xclient.message_type != state || e.xclient.data.l[1] != static_cast<long>(full) || m == managed_.end())
                break;
            const bool on = e.xclient.data.l[0] == 1;
            if (on && !m->second.fullScreen) {
                XGetWindowAttributes(x, m->first, &m->second.before);
                XWindowAttributes screen{};
                XGetWindowAttributes(x, root, &screen);
                XMoveResizeWindow(x, m->first, 0, 0, static_cast<unsigned>(screen.width), static_cast<unsigned>(screen.height));
            } else if (!on && m->second.fullScreen) {
                const XWindowAttributes& b = m->second.before;
                XMoveResizeWindow(x, m->first, b.x, b.y, static_cast<unsigned>(b.width), static_cast<unsigned>(b.height));
            }
            m->second.fullScreen = on;
            XChangeProperty(x, m->first, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&full),
                            on ? 1 : 0);
            break;
        }
        default: break;
        }
    }
    void Run() {
        Display* x = XOpenDisplay(nullptr);
        if (!x) return;
        const ::Window root = DefaultRootWindow(x);
        XSelectInput(x, root, SubstructureRedirectMask | SubstructureNotifyMask);
        ::Window top = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(x, root, &top, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(x, children[i], &a) && a.override_redirect && a.map_state == IsViewable) {
                unmanaged_.insert(children[i]);
                XSelectInput(x, children[i], StructureNotifyMask);
            }
        }
        if (children) XFree(children);
        const Atom checkAtom = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False), supported = XInternAtom(x, "_NET_SUPPORTED", False);
        const ::Window check = XCreateSimpleWindow(x, root, 0, 0, 1, 1, 0, 0, 0);
        for (::Window on : {root, check})
            XChangeProperty(x, on, checkAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&check), 1);
        const Atom offered[] = {XInternAtom(x, "_NET_WM_STATE", False), XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False)};
        XChangeProperty(x, root, supported, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(offered), 2);
        XSync(x, False);
        ready_ = true;
        while (!stop_) {
            pollfd p{ConnectionNumber(x), POLLIN, 0};
            poll(&p, 1, 10);
            for (XEvent e{}; XPending(x);) {
                XNextEvent(x, &e);
                Handle(x, e);
            }
            XFlush(x);
        }
        XDeleteProperty(x, root, checkAtom);
        XDeleteProperty(x, root, supported);
        XCloseDisplay(x);
    }
    std::map<::Window, Managed> managed_;
    std::set<::Window> unmanaged_;
    std::atomic<bool> stop_{false}, ready_{false};
    std::thread thread_{[this] { Run(); }};
};

// A captioned window made full screen and an ordinary one again, as the saver's F does, is one window
// to a manager that follows EWMH, which hears what it is told of it after: sized, it takes the size,
// the manager holding it to the limits the window gave last. The window asks such a manager for the
// full-screen state; one that starts while the window is full screen (override-redirect, as no
// manager ran) has a record of that window, and the ordinary one is another.
TEST(X11, AWindowFullScreenAndBackIsOneTheManagerHears) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "a manager that starts while the window is full screen" : "a manager from the start");
        std::unique_ptr<RecordKeepingManager> manager;
        if (!late) manager = std::make_unique<RecordKeepingManager>();
        ASSERT_TRUE(late || manager->Ready());
        Recorder r;
        HWND window = nullptr;
        ASSERT_NE(ShowCaptioned(x, "Full screen and back", &window), 0u);
        auto at = [&](const RECT& want) {
            const ::Window w = FindByName(x, "Full screen and back");
            XWindowAttributes a{};
            return w && XGetWindowAttributes(x, w, &a) && a.map_state == IsViewable && a.x == want.left &&
                   a.y == want.top && a.width == want.right - want.left && a.height == want.bottom - want.top;
        };
        const RECT windowed{100, 100, 420, 340};
        ASSERT_TRUE(PumpUntil([&] { return at(windowed); }));
        SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(platform::user::EnterFullScreen(window, 0, platform::backend::Displays()[0].desktopMode));
        const RECT screen = platform::backend::Displays()[0].rect;
        EXPECT_TRUE(PumpUntil([&] { return at(screen); })) << "not full screen";
        if (late) {
            manager = std::make_unique<RecordKeepingManager>();
            ASSERT_TRUE(manager->Ready());
        }
        SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(kWindowed | WS_VISIBLE));
        SetWindowPos(window, HWND_NOTOPMOST, windowed.left, windowed.top, 320, 240, SWP_FRAMECHANGED);
        platform::user::LeaveFullScreen(window);
        EXPECT_TRUE(PumpUntil([&] { return at(windowed); })) << "not back at its rectangle";
        SetWindowPos(window, nullptr, windowed.left, windowed.top, 420, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_TRUE(PumpUntil([&] { return at(RECT{windowed.left, windowed.top, windowed.left + 420, windowed.top + 300}); }))
            << "the manager held the window to its old size";
        DestroyWindow(window);
    }
    XCloseDisplay(x);
}

// The host sizes the window it lent the preview as it likes: the child takes each size, in the
// host window's corner.
TEST(X11, PreviewChildTakesEachSizeOfItsForeignWindowInItsCorner) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    ::Window foreign = HostWindow(x, 200, 150);
    Recorder r;
    HWND child = r.Create(WS_CHILD | WS_VISIBLE, 0, 0, 152, 112, reinterpret_cast<HWND>(static_cast<uintptr_t>(foreign)));
    ASSERT_NE(child, nullptr);
    Recorder::Pump();
    ::Window root = 0, parent = 0, *children = nullptr, ours = 0;
    unsigned count = 0;
    XQueryTree(x, foreign, &root, &parent, &children, &count);
    if (count == 1) ours = children[0];
    if (children) XFree(children);
    ASSERT_NE(ours, 0u);
    for (const SIZE size : {SIZE{400, 300}, SIZE{200, 150}, SIZE{300, 220}}) {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
        XResizeWindow(x, foreign, static_cast<unsigned>(size.cx), static_cast<unsigned>(size.cy));
        XSync(x, False);
        RECT c{};
        EXPECT_TRUE(PumpUntil([&] { return GetClientRect(child, &c) && c.right == size.cx && c.bottom == size.cy; }));
        XWindowAttributes a{};
        EXPECT_TRUE(PumpUntil([&] {
            XGetWindowAttributes(x, ours, &a);
            return a.x == 0 && a.y == 0 && a.width == size.cx && a.height == size.cy;
        })) << "at +" << a.x << "+" << a.y << ", " << a.width << "x" << a.height;
    }
    DestroyWindow(child);
    XDestroyWindow(x, foreign);
    XCloseDisplay(x);
}

}  // namespace
