// The program under a user's keyboard and mouse (xdotool) on a desktop without a window manager,
// and under window managers that follow EWMH (openbox) or not (twm): the full-screen window, the
// keyboard after the settings sheet, minimising the test window, a signal while dialogs are open,
// the outline of a drag.
#include <algorithm>
#include <cstdlib>

#include "program_run.h"
#include "stacking_level.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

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

    // The window manager (a program) on the server, once it has taken the root's substructure.
    void StartWindowManager(const char* program) {
        manager_ = std::make_unique<Process>(
            std::vector<std::string>{program},
            std::vector<std::string>{"DISPLAY=" + std::string(server_.name()), "HOME=" + folder_.path().string(),
                                     "PATH=/usr/bin:/bin"},
            (folder_.path() / "manager.txt").string());
        ASSERT_TRUE(Eventually([&] { return manager_->Ended() || ManagerRuns(); }) && !manager_->Ended())
            << program << ": " << ReadFile(folder_.path() / "manager.txt");
    }
    // The manager is the one client that redirects the root's substructure.
    bool ManagerRuns() {
        XWindowAttributes a{};
        return XGetWindowAttributes(x_, DefaultRootWindow(x_), &a) && (a.all_event_masks & SubstructureRedirectMask);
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
    void Drag(int x, int y, int dx, int dy) { Xdo(DragMoves(x, y, dx, dy)); }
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
    // Where the window's own area is on the screen, inside any frame a manager gave it.
    Box ScreenBoxOf(::Window w) {
        Box b = BoxOf(w);
        ::Window child = 0;
        XTranslateCoordinates(x_, w, DefaultRootWindow(x_), 0, 0, &b.x, &b.y, &child);
        return b;
    }
    bool Unmanaged(::Window w) {
        XWindowAttributes a{};
        return XGetWindowAttributes(x_, w, &a) && a.override_redirect;
    }
    // The program's windows that show, framed or not.
    int Shown() { return static_cast<int>(ViewableNamed(x_, kTitle).size()); }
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
    // Where the window, or its frame, lies among the root's children (0 at the bottom).
    int Level(::Window w) { return StackingLevel(x_, w); }
    ScratchFolder folder_{"desktop"};
    XServer server_{folder_};
    ::Display* x_ = nullptr;
    std::unique_ptr<Process> manager_;  // ends before the server
    std::unique_ptr<Process> program_;
};

// No window manager, one that frames every window whatever it asks for (twm), and one that follows
// EWMH (openbox), which is asked for the full-screen state.
struct Manager {
    const char* name;
    const char* program;  // empty: none; null: not installed
    bool ewmh = false;
};
void PrintTo(const Manager& m, std::ostream* out) { *out << m.name; }

class UnderManager : public Desktop, public ::testing::WithParamInterface<Manager> {
protected:
    void SetUp() override {
        Desktop::SetUp();
        if (!GetParam().program) GTEST_SKIP() << GetParam().name << " is not installed";
        if (*GetParam().program) StartWindowManager(GetParam().program);
    }
    // The full-screen window covers the screen exactly, from its top-left corner, shown: in the
    // full-screen state a manager that follows EWMH gave it, or left alone by any other manager
    // (which would frame it, move it, or give the keyboard elsewhere) or by a manager to come.
    void ExpectCoversTheScreen(::Window saver, bool byManager) {
        XWindowAttributes root{};
        XGetWindowAttributes(x_, DefaultRootWindow(x_), &root);
        auto asked = [&] { return byManager ? !Unmanaged(saver) && InFullScreenState(saver) : Unmanaged(saver); };
        auto covers = [&] {
            const Box b = ScreenBoxOf(saver);
            return Showing(saver) && asked() && b.x == 0 && b.y == 0 && b.width == root.width && b.height == root.height;
        };
        EXPECT_TRUE(Eventually(covers)) << "the full-screen window is at +" << ScreenBoxOf(saver).x << "+"
                                        << ScreenBoxOf(saver).y << ", " << ScreenBoxOf(saver).width << "x"
                                        << ScreenBoxOf(saver).height << (Unmanaged(saver) ? ", unmanaged" : ", managed")
                                        << (InFullScreenState(saver) ? ", full screen" : "");
    }
    // ... as the manager that runs now gives it.
    void ExpectCoversTheScreen(::Window saver) { ExpectCoversTheScreen(saver, GetParam().ewmh && ManagerRuns()); }
    // The manager's _NET_WM_STATE of the window names the full-screen state.
    bool InFullScreenState(::Window w) {
        const Atom state = XInternAtom(x_, "_NET_WM_STATE", False), full = XInternAtom(x_, "_NET_WM_STATE_FULLSCREEN", False);
        Atom type = None;
        int format = 0;
        unsigned long items = 0, rest = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(x_, w, state, 0, 64, False, XA_ATOM, &type, &format, &items, &rest, &data) == Success && data &&
            format == 32)
            found = std::count(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + items, full) > 0;
        if (data) XFree(data);
        return found;
    }
    // The window the manager says is active (EWMH); 0 for none.
    ::Window ActiveWindow() {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, rest = 0;
        unsigned char* data = nullptr;
        ::Window active = 0;
        if (XGetWindowProperty(x_, DefaultRootWindow(x_), XInternAtom(x_, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                               XA_WINDOW, &type, &format, &items, &rest, &data) == Success && data && items == 1)
            active = *reinterpret_cast<::Window*>(data);
        if (data) XFree(data);
        return active;
    }
    // The saver over the whole screen with the keyboard; 0 (and a failure) when it is not.
    ::Window RunFullScreen() {
        const ::Window saver = Run("/s");
        if (!saver) return 0;
        ExpectCoversTheScreen(saver);
        if (Eventually([&] { return Focus() == saver; })) return saver;
        ADD_FAILURE() << "the full-screen window has not the keyboard";
        return 0;
    }
    // A opens the settings sheet over the test window the saver turns into; 0 when it did not.
    ::Window OpenSheet(::Window saver) {
        Xdo("key a");
        ::Window sheet = 0;
        const bool opened = Eventually([&] {
            for (::Window w : ViewableNamed(x_, kTitle))
                if (w != saver) sheet = w;
            return sheet && !Unmanaged(saver) && !InFullScreenState(saver);
        });
        return opened ? sheet : 0;
    }
    bool Showing(::Window w) {
        XWindowAttributes a{};
        return XGetWindowAttributes(x_, w, &a) && a.map_state == IsViewable;
    }
    // ICCCM's WM_STATE of the window, as its manager sets it; withdrawn where there is none.
    long WmState(::Window w) {
        const Atom state = XInternAtom(x_, "WM_STATE", False);
        Atom type = None;
        int format = 0;
        unsigned long items = 0, rest = 0;
        unsigned char* data = nullptr;
        long value = WithdrawnState;
        if (XGetWindowProperty(x_, w, state, 0, 2, False, state, &type, &format, &items, &rest, &data) == Success && data &&
            format == 32 && items >= 1)
            value = reinterpret_cast<long*>(data)[0];
        if (data) XFree(data);
        return value;
    }
    // The window's picture changes within a few frames: the scene goes on.
    bool FramesGoOn(::Window w) {
        auto picture = [&] {
            const Box b = BoxOf(w);
            std::string pixels;
            if (XImage* shot = XGetImage(x_, w, 0, 0, b.width, b.height, AllPlanes, ZPixmap)) {
                pixels.assign(shot->data, static_cast<size_t>(shot->bytes_per_line) * shot->height);
                XDestroyImage(shot);
            }
            return pixels;
        };
        const std::string before = picture();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return !before.empty() && picture() != before;
    }
    // Another client holds the keyboard: a grab of ours fails (one that succeeds is let go at once).
    bool KeyboardHeld() {
        const int grab = XGrabKeyboard(x_, DefaultRootWindow(x_), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (grab == GrabSuccess) XUngrabKeyboard(x_, CurrentTime);
        XSync(x_, False);
        return grab == AlreadyGrabbed;
    }
    // Starts the program and returns, as soon as the manager has framed and mapped it, the first
    // window it frames (looked at every millisecond); 0 when none came in a minute.
    ::Window StartFramed(const char* args) {
        const ::Window root = DefaultRootWindow(x_);
        XSelectInput(x_, root, SubstructureNotifyMask);
        program_ = Start(folder_.path(), server_.name(), args);
        ::Window framed = 0;
        for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
            for (XEvent e{}; XPending(x_);) {
                XNextEvent(x_, &e);
                if (e.type == ReparentNotify && e.xreparent.event == root && e.xreparent.parent != root && !framed)
                    framed = e.xreparent.window;
            }
            XWindowAttributes a{};
            if (framed && XGetWindowAttributes(x_, framed, &a) && a.map_state != IsUnmapped) break;
        }
        XSelectInput(x_, root, NoEventMask);
        return framed;
    }
    // The full-screen window, its focus and keyboard (given by a manager that follows EWMH as it
    // activates the window, or held), and Esc ending the run.
    void ExpectAFullScreenRunThatEndsWithEsc(::Window saver) {
        ExpectCoversTheScreen(saver);
        EXPECT_TRUE(Eventually([&] { return Focus() == saver; })) << "the focus went to " << Focus();
        if (GetParam().ewmh)
            EXPECT_TRUE(Eventually([&] { return ActiveWindow() == saver; })) << "the active window is " << ActiveWindow();
        else
            EXPECT_TRUE(Eventually([&] { return KeyboardHeld(); })) << "nobody holds the keyboard";
        Xdo("key Escape");
        ASSERT_TRUE(program_->Wait(60)) << "Esc did not end the run";
        EXPECT_EQ(Describe(program_->status()), "exit 0");
    }
};

TEST_P(UnderManager, TheKeyboardComesBackAfterTheSettingsSheet) {
    const ::Window saver = RunFullScreen();
    ASSERT_NE(saver, 0u);
    Xdo("key a");  // the sheet, over the saver turned into the test window
    ASSERT_TRUE(Eventually([&] { return Shown() == 2 && Focus() != saver; }));
    // At once: a key typed as the sheet appears still reaches it.
    Xdo("key Escape");
    ASSERT_TRUE(Eventually([&] { return Shown() == 1; }));
    EXPECT_TRUE(Eventually([&] { return Focus() == saver; })) << "the focus went to " << Focus();
    ExpectCoversTheScreen(saver);
    Xdo("key Escape");
    ASSERT_TRUE(program_->Wait(60)) << "Esc did not end the run";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// The sheet lies over its owner, the test window the saver turned into for it, framed or not.
TEST_P(UnderManager, TheSettingsSheetLiesOverItsOwner) {
    const ::Window saver = RunFullScreen();
    ASSERT_NE(saver, 0u);
    const ::Window sheet = OpenSheet(saver);
    ASSERT_NE(sheet, 0u) << "no settings sheet";
    EXPECT_TRUE(Eventually([&] { return Level(sheet) > Level(saver); }))
        << "the test window (" << Level(saver) << ") lies over the sheet (" << Level(sheet) << ")";
    Xdo("key Escape");
    ASSERT_TRUE(Eventually([&] { return Shown() == 1; }));
    // Esc once the saver is full screen again: the switch unmaps the window for a moment.
    ExpectCoversTheScreen(saver);
    Xdo("key Escape");
    ASSERT_TRUE(program_->Wait(60)) << "Esc did not end the run";
}

// The test window is an ordinary one the manager may frame and move; full screen again, it is not.
TEST_P(UnderManager, FSwitchesToAnOrdinaryWindowAndBack) {
    const ::Window saver = RunFullScreen();
    ASSERT_NE(saver, 0u);
    Xdo("key f");
    ASSERT_TRUE(Eventually([&] { return !Unmanaged(saver) && Showing(saver) && ScreenBoxOf(saver).width < 1024; }));
    EXPECT_TRUE(Eventually([&] { return Focus() == saver; })) << "the focus went to " << Focus();
    Xdo("key f");
    ExpectCoversTheScreen(saver);
    EXPECT_TRUE(Eventually([&] { return Focus() == saver; })) << "the focus went to " << Focus();
    Xdo("key Escape");
    ASSERT_TRUE(program_->Wait(60)) << "Esc did not end the run";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// A manager that is late (stopped, as on a loaded machine) while the program takes the full-screen
// window from it, at F in the test window and at the start of /s: it lets go of the window long
// after the program has asked it to, and then moves or unmaps it as it unframes it; one that
// follows EWMH makes the window full screen once it hears the program.
TEST_P(UnderManager, AManagerThatIsLateGetsTheFullScreenWindowBack) {
    if (!manager_) GTEST_SKIP() << "no manager to be late";
    for (const char* moment : {"F", "/s"}) {
        SCOPED_TRACE(moment);
        ::Window saver = 0;
        if (*moment == 'F') {
            saver = Run("/t");
            ASSERT_NE(saver, 0u);
            // twm gives the keyboard to the window the pointer comes into.
            const Box b = ScreenBoxOf(saver);
            Xdo("mousemove " + std::to_string(b.x + b.width / 2) + " " + std::to_string(b.y + b.height / 2));
            ASSERT_TRUE(Eventually([&] { return Focus() == saver; }));
            manager_->Signal(SIGSTOP);
            Xdo("key f");
        } else {
            // Stopped once it has framed and mapped the window, before the program takes it back.
            saver = StartFramed("/s");
            ASSERT_NE(saver, 0u) << "the manager framed no window";
            manager_->Signal(SIGSTOP);
        }
        if (!GetParam().ewmh) {
            EXPECT_TRUE(Eventually([&] { return Unmanaged(saver); })) << "the program never took the window";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        manager_->Signal(SIGCONT);
        ExpectAFullScreenRunThatEndsWithEsc(saver);
    }
}

// A panel (a dock along the bottom, which a manager keeps over ordinary windows) lies under the
// full-screen run.
TEST_P(UnderManager, TheFullScreenRunLiesOverAPanel) {
    XWindowAttributes root{};
    XGetWindowAttributes(x_, DefaultRootWindow(x_), &root);
    const int height = 40;
    const ::Window panel = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, root.height - height, root.width, height, 0,
                                               0, WhitePixel(x_, DefaultScreen(x_)));
    const Atom dock = XInternAtom(x_, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(x_, panel, XInternAtom(x_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dock), 1);
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, root.width - 1};
    XChangeProperty(x_, panel, XInternAtom(x_, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 12);
    XSizeHints place{};  // where it asks, as twm would have the user place it otherwise
    place.flags = USPosition | USSize;
    place.y = root.height - height, place.width = root.width, place.height = height;
    XSetWMNormalHints(x_, panel, &place);
    // Asked again until shown: openbox drops a map asked for as it starts.
    ASSERT_TRUE(Eventually([&] {
        if (!Showing(panel)) XMapWindow(x_, panel);
        return Showing(panel);
    }));
    const ::Window saver = RunFullScreen();
    ASSERT_NE(saver, 0u);
    EXPECT_TRUE(Eventually([&] { return Level(saver) > Level(panel); }))
        << "the panel (" << Level(panel) << ") lies over the full-screen window (" << Level(saver) << ")";
    Xdo("key Escape");
    ASSERT_TRUE(program_->Wait(60)) << "Esc did not end the run";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// Another client holds the keyboard as the saver starts (a menu, a screen locker); once it lets
// go, the saver has it.
TEST_P(UnderManager, TheSaverTakesTheKeyboardOnceAnotherClientLetsGo) {
    ASSERT_FALSE(KeyboardHeld());
    ASSERT_EQ(XGrabKeyboard(x_, DefaultRootWindow(x_), False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
    const ::Window saver = RunFullScreen();
    ASSERT_NE(saver, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a few tries
    XUngrabKeyboard(x_, CurrentTime);
    XSync(x_, False);
    ExpectAFullScreenRunThatEndsWithEsc(saver);
}

// The test window's minimise button has the manager iconify it, and the window comes back, its
// frames going on, as the manager restores it: openbox as a taskbar would, at an activation; twm as
// the window is mapped again, as at a click on its icon. With no manager the window stays shown.
TEST_P(UnderManager, TheMinimiseButtonIconifiesTheTestWindowUntilTheManagerRestoresIt) {
    const ::Window window = Run("/t");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(Eventually([&] { return FramesGoOn(window); })) << "no frames before the click";
    const Box b = ScreenBoxOf(window);
    Xdo("mousemove " + std::to_string(b.x + b.width - 32) + " " + std::to_string(b.y + 11) + " click 1");
    if (manager_) {
        EXPECT_TRUE(Eventually([&] { return WmState(window) == IconicState && !Showing(window); }))
            << "WM_STATE " << WmState(window) << (Showing(window) ? ", shown" : ", not shown");
        const std::string restore = std::string(GetParam().name) == "openbox" ? "windowactivate " : "windowmap ";
        Xdo(restore + std::to_string(window));
        EXPECT_TRUE(Eventually([&] { return WmState(window) == NormalState && Showing(window); }))
            << "not restored: WM_STATE " << WmState(window);
    } else {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_TRUE(Showing(window)) << "hidden with no manager to bring it back";
    }
    EXPECT_TRUE(Eventually([&] { return FramesGoOn(window); })) << "no frames after the click";
    EXPECT_TRUE(Eventually([&] { return Focus() == window; })) << "the focus went to " << Focus();
    Xdo("key Escape");
    ASSERT_TRUE(program_->Wait(60)) << "Esc did not end the run";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// The system menu, from the caption's icon, is a pop-up of the test window's, as a menu is on X11:
// never managed (framed, listed among the manager's clients, activated), holding the pointer and the
// keyboard while it shows, the test window keeping the keyboard and its active caption; it goes at
// Esc, at a click elsewhere, and at a choice, and lets go of both then.
class SystemMenu : public UnderManager {
protected:
    // The program's other viewable windows (framed or not): the same WM_CLASS as the test window's.
    std::vector<::Window> Others(::Window window) {
        std::vector<::Window> all, out;
        Program(DefaultRootWindow(x_), ClassOf(window), &all);
        for (::Window w : all)
            if (w != window) out.push_back(w);
        return out;
    }
    std::string ClassOf(::Window w) {
        XClassHint hint{};
        std::string name;
        if (XGetClassHint(x_, w, &hint)) {
            if (hint.res_class) name = hint.res_class;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        return name;
    }
    void Program(::Window under, const std::string& name, std::vector<::Window>* found) {
        ::Window root, parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(x_, under, &root, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            if (!Showing(children[i])) continue;
            if (ClassOf(children[i]) == name) found->push_back(children[i]);
            Program(children[i], name, found);
        }
        if (children) XFree(children);
    }
    // The windows a property of the root names (the manager's clients, its active window).
    std::vector<::Window> RootWindows(const char* property) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, rest = 0;
        unsigned char* data = nullptr;
        std::vector<::Window> out;
        if (XGetWindowProperty(x_, DefaultRootWindow(x_), XInternAtom(x_, property, False), 0, 1024, False, XA_WINDOW,
                               &type, &format, &items, &rest, &data) == Success &&
            data && format == 32)
            for (unsigned long i = 0; i < items; ++i) out.push_back(reinterpret_cast<unsigned long*>(data)[i]);
        if (data) XFree(data);
        return out;
    }
    bool Listed(::Window w) {
        const std::vector<::Window> clients = RootWindows("_NET_CLIENT_LIST");
        return std::find(clients.begin(), clients.end(), w) != clients.end();
    }
    // The manager's active window, where it tells one; the test window where it does not.
    ::Window Active(::Window window) {
        const std::vector<::Window> active = RootWindows("_NET_ACTIVE_WINDOW");
        return active.empty() || !active[0] ? window : active[0];
    }
    // Another client holds the pointer: a grab of ours fails.
    bool PointerHeld() {
        const int grab = XGrabPointer(x_, DefaultRootWindow(x_), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                      None, None, CurrentTime);
        if (grab == GrabSuccess) XUngrabPointer(x_, CurrentTime);
        XSync(x_, False);
        return grab == AlreadyGrabbed;
    }
    // A point of the caption, between its title and its buttons, is drawn in the active caption's
    // colours (the inactive caption is grey: red, green and blue alike; the desktop black).
    bool CaptionActive(::Window window) {
        XImage* shot = XGetImage(x_, window, BoxOf(window).width - 70, 10, 1, 1, AllPlanes, ZPixmap);
        if (!shot) return false;
        const unsigned long p = XGetPixel(shot, 0, 0);
        XDestroyImage(shot);
        return ((p >> 16) & 0xFF) != ((p >> 8) & 0xFF) || ((p >> 8) & 0xFF) != (p & 0xFF);
    }
    // Clicks the caption's icon and returns the menu, once it shows; 0 (and a failure) when none did.
    ::Window Open(::Window window) {
        const Box b = ScreenBoxOf(window);
        Xdo("mousemove " + std::to_string(b.x + 12) + " " + std::to_string(b.y + 12) + " click 1");
        ::Window menu = 0;
        if (Eventually([&] {
                const std::vector<::Window> others = Others(window);
                menu = others.empty() ? 0 : others.front();
                return menu != 0;
            }))
            return menu;
        ADD_FAILURE() << "no menu at a click on the icon";
        return 0;
    }
};

TEST_P(SystemMenu, IsAPopUpOfTheTestWindowsThatGoesAtEscAClickElsewhereAndAChoice) {
    const ::Window window = Run("/t");
    ASSERT_NE(window, 0u);
    // twm gives the keyboard to the window under the pointer.
    const std::string over = "mousemove " + std::to_string(ScreenBoxOf(window).x + 250) + " " +
                             std::to_string(ScreenBoxOf(window).y + 200);
    Xdo(over);
    ASSERT_TRUE(Eventually([&] { return Focus() == window && Active(window) == window; }))
        << "the focus went to " << Focus();
    ASSERT_TRUE(Eventually([&] { return CaptionActive(window); })) << "the caption is not drawn active";
    const struct {
        const char* name;
        std::string close;  // xdotool's, from the menu's box
        int shown;          // the program's named windows after it
    } ways[] = {{"Esc", "key Escape", 1}, {"a click elsewhere", "mousemove 700 650 click 1", 1},
                {"Jellyfish Settings", "click 1", 2},
                {"Up to the last item, Up to Jellyfish Settings, Return", "key Up sleep 0.2 key Up sleep 0.2 key Return", 2}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const ::Window menu = Open(window);
        ASSERT_NE(menu, 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // as a manager would have taken it
        EXPECT_TRUE(Unmanaged(menu)) << "a managed menu";
        // Under the icon, which is 16 pixels square and 5 in from the window's corner.
        const Box w = ScreenBoxOf(window), m = ScreenBoxOf(menu);
        EXPECT_TRUE(m.x == w.x + 5 && m.y == w.y + 21)
            << "the menu is at +" << m.x << "+" << m.y << ", the window at +" << w.x << "+" << w.y;
        EXPECT_FALSE(Listed(menu)) << "the manager lists the menu among its clients";
        EXPECT_EQ(Focus(), window) << "the focus went to " << Focus();
        EXPECT_EQ(Active(window), window) << "the manager activated " << Active(window);
        EXPECT_TRUE(CaptionActive(window)) << "the caption is not drawn active";
        EXPECT_TRUE(PointerHeld()) << "the menu does not hold the pointer";
        EXPECT_TRUE(KeyboardHeld()) << "the menu does not hold the keyboard";
        std::string close = way.close;
        if (way.close == "click 1") {  // the item, the menu's fifth below its separators
            const Box m = ScreenBoxOf(menu);
            close = "mousemove " + std::to_string(m.x + 60) + " " + std::to_string(m.y + 115) + " sleep 0.3 " + close;
        }
        Xdo(close);
        EXPECT_TRUE(Eventually([&] { return Others(window).size() == static_cast<size_t>(way.shown - 1); }))
            << Others(window).size() << " other windows shown";
        EXPECT_EQ(Shown(), way.shown);
        EXPECT_FALSE(program_->Ended()) << "the run ended";
        if (way.shown == 2) {
            Xdo("key Escape");  // the sheet
            ASSERT_TRUE(Eventually([&] { return Shown() == 1 && Others(window).empty(); }));
        }
        EXPECT_TRUE(Eventually([&] { return !PointerHeld() && !KeyboardHeld(); })) << "the grabs are still held";
        Xdo(over);
        EXPECT_TRUE(Eventually([&] { return Focus() == window && CaptionActive(window); }))
            << "the focus went to " << Focus() << (CaptionActive(window) ? "" : ", the caption is not drawn active");
    }
    Xdo(over + " key Escape");
    ASSERT_TRUE(program_->Wait(60)) << "Esc did not end the run";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

INSTANTIATE_TEST_SUITE_P(Desktop, SystemMenu,
                         ::testing::Values(Manager{"none", ""}, Manager{"twm", TWM}, Manager{"openbox", OPENBOX, true}),
                         [](const ::testing::TestParamInfo<Manager>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Desktop, UnderManager,
                         ::testing::Values(Manager{"none", ""}, Manager{"twm", TWM}, Manager{"openbox", OPENBOX, true}),
                         [](const ::testing::TestParamInfo<Manager>& info) { return std::string(info.param.name); });

// Moved or sized from outside (as a tiling window manager, or a user through one, would), the test
// window's procedure turns the change back, as it does any other: the window returns to its
// rectangle and shows its whole picture there, its caption on top where the scene never is.
using FromOutside = UnderManager;

TEST_P(FromOutside, TheTestWindowReturnsToItsRectangle) {
    const ::Window window = Run("/t");
    ASSERT_NE(window, 0u);
    auto captioned = [&] {
        XImage* shot = XGetImage(x_, window, BoxOf(window).width / 2, 4, 1, 1, AllPlanes, ZPixmap);
        if (!shot) return false;
        const bool lit = (XGetPixel(shot, 0, 0) & 0xFFFFFF) != 0;  // either caption colour, never black
        XDestroyImage(shot);
        return lit;
    };
    ASSERT_TRUE(Eventually(captioned));
    const Box start = ScreenBoxOf(window);
    auto atStart = [&] {
        const Box b = ScreenBoxOf(window);
        return b.x == start.x && b.y == start.y && b.width == start.width && b.height == start.height;
    };
    const std::string id = std::to_string(window);
    // Each waits a little, so that a change that stays has been made when the window is looked at;
    // each is made again, as turned back is back however often.
    const struct {
        std::string change;
        int times;
    } changes[] = {{"windowsize " + id + " 900 700", 5},
                   {"windowmove " + id + " 300 200", 2},
                   {"windowsize " + id + " 500 300 windowmove " + id + " 10 400", 1}};
    for (const auto& c : changes) {
        for (int i = 1; i <= c.times; ++i) {
            SCOPED_TRACE(c.change + ", time " + std::to_string(i));
            Xdo(c.change + " sleep 0.5");
            ASSERT_TRUE(Eventually(atStart)) << "at +" << ScreenBoxOf(window).x << "+" << ScreenBoxOf(window).y
                                             << ", " << ScreenBoxOf(window).width << "x" << ScreenBoxOf(window).height;
            EXPECT_TRUE(Eventually(captioned)) << "no caption on top";
        }
    }
    // twm gives the keyboard to the window under the pointer, which the large size reached and left.
    Xdo("mousemove " + std::to_string(start.x + start.width / 2) + " " + std::to_string(start.y + start.height / 2));
    EXPECT_TRUE(Eventually([&] { return Focus() == window; })) << "the focus went to " << Focus();
    Xdo("key Escape");
    ASSERT_TRUE(program_->Wait(60)) << "Esc did not end the run";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

INSTANTIATE_TEST_SUITE_P(Desktop, FromOutside,
                         ::testing::Values(Manager{"none", ""}, Manager{"twm", TWM}, Manager{"openbox", OPENBOX, true}),
                         [](const ::testing::TestParamInfo<Manager>& info) { return std::string(info.param.name); });

// twm hands the keyboard to the pointer's window (PointerRoot) as the pointer leaves the test window
// for the bare desktop, or onto another client's window: a window beside the test window hears a key
// typed over it, and Esc typed over the desktop reaches nobody.
class PointerRootFocus : public UnderManager {
protected:
    // Another client's window at (600, 400), placed where it asks, as twm would have the user place it
    // otherwise; it hears keys.
    ::Window ShowOtherWindow() {
        const ::Window other = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 600, 400, 200, 150, 0, 0, 0);
        XSizeHints place{};
        place.flags = USPosition | USSize;
        place.x = 600, place.y = 400, place.width = 200, place.height = 150;
        XSetWMNormalHints(x_, other, &place);
        XSelectInput(x_, other, KeyPressMask);
        XMapWindow(x_, other);
        EXPECT_TRUE(Eventually([&] { return Showing(other); }));
        return other;
    }
    // The window hears a key (xdotool's, typed meanwhile) within a few seconds.
    bool HearsKey(::Window w) {
        return Eventually([&] {
            bool heard = false;
            for (XEvent e{}; XPending(x_);) {
                XNextEvent(x_, &e);
                heard = heard || (e.type == KeyPress && e.xkey.window == w);
            }
            return heard;
        }, 5);
    }
    static std::string MoveOver(const Box& box) {
        return "mousemove " + std::to_string(box.x + box.width / 2) + " " + std::to_string(box.y + box.height / 2);
    }
};

TEST_P(PointerRootFocus, TheKeyboardFollowsThePointerOutOfTheTestWindow) {
    const ::Window window = Run("/t");
    ASSERT_NE(window, 0u);
    const ::Window other = ShowOtherWindow();
    const Box b = ScreenBoxOf(window), o = ScreenBoxOf(other);
    const std::string overDesktop = "mousemove 500 700 sleep 0.5";
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE("time " + std::to_string(i));
        Xdo(MoveOver(b) + " sleep 0.5 " + overDesktop + " " + MoveOver(o) + " sleep 0.3 key x");
        EXPECT_TRUE(HearsKey(other)) << "the key went to " << Focus();
        Xdo(MoveOver(b) + " sleep 0.5 " + overDesktop + " key Escape");
        EXPECT_FALSE(program_->Wait(1)) << "Esc over the desktop ended the test window";
    }
    Xdo(MoveOver(b) + " sleep 0.5 key Escape");
    ASSERT_TRUE(program_->Wait(60)) << "Esc did not end the run";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// The test window shown with the pointer elsewhere takes no keyboard twm has not given it: a key
// typed over the window beside it, the pointer never over the test window, is that window's.
TEST_P(PointerRootFocus, TheTestWindowShownTakesNoKeyboard) {
    const ::Window other = ShowOtherWindow();
    Xdo("mousemove 1000 20");
    const ::Window window = Run("/t");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(Eventually([&] { return FramesGoOn(window); }));
    Xdo(MoveOver(ScreenBoxOf(other)) + " sleep 0.3 key x");
    EXPECT_TRUE(HearsKey(other)) << "the key went to " << Focus();
    Xdo(MoveOver(ScreenBoxOf(window)) + " sleep 0.5 key Escape");
    ASSERT_TRUE(program_->Wait(60)) << "Esc did not end the run";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

INSTANTIATE_TEST_SUITE_P(Desktop, PointerRootFocus, ::testing::Values(Manager{"twm", TWM}),
                         [](const ::testing::TestParamInfo<Manager>& info) { return std::string(info.param.name); });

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

// A window manager that is killed leaves the program's windows where the server puts them back,
// and the keyboard with nobody: the sheet goes back over the test window it belongs to, and takes
// the keyboard, which answers it at once.
using ManagerKilled = UnderManager;

TEST_P(ManagerKilled, TheSheetKeepsItsPlaceOverItsOwnerAndTheKeyboard) {
    const ::Window saver = RunFullScreen();
    ASSERT_NE(saver, 0u);
    const ::Window sheet = OpenSheet(saver);
    ASSERT_NE(sheet, 0u) << "no settings sheet";
    ASSERT_TRUE(Eventually([&] { return Level(sheet) > Level(saver); }));
    manager_->Signal(SIGKILL);
    ASSERT_TRUE(Eventually([&] { return manager_->Ended() && !ManagerRuns(); }));
    EXPECT_TRUE(Eventually([&] { return Shown() == 2 && Level(sheet) > Level(saver); }))
        << "the test window (" << Level(saver) << ") lies over the sheet (" << Level(sheet) << ")";
    EXPECT_TRUE(Eventually([&] { return Focus() == sheet; })) << "the focus went to " << Focus();
    Xdo("key Return");
    ASSERT_TRUE(Eventually([&] { return Shown() == 1; })) << "the sheet did not answer Return";
    ExpectCoversTheScreen(saver);
    Xdo("key Escape");
    ASSERT_TRUE(program_->Wait(60)) << "Esc did not end the run";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

// Killed under the full-screen run, a manager leaves the window over the screen: it goes back over
// another client's window shown there (nobody keeps it on top now), and keeps the keyboard.
TEST_P(ManagerKilled, TheFullScreenRunKeepsTheScreenAndTheKeyboard) {
    const ::Window saver = RunFullScreen();
    ASSERT_NE(saver, 0u);
    const bool byManager = GetParam().ewmh;
    manager_->Signal(SIGKILL);
    ASSERT_TRUE(Eventually([&] { return manager_->Ended() && !ManagerRuns(); }));
    ExpectCoversTheScreen(saver, byManager);
    const ::Window other = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 100, 100, 300, 200, 0, 0, 0);
    XMapWindow(x_, other);
    ASSERT_TRUE(Eventually([&] { return Showing(other); }));
    EXPECT_TRUE(Eventually([&] { return Level(saver) > Level(other); }))
        << "another client's window (" << Level(other) << ") lies over the full-screen one (" << Level(saver) << ")";
    EXPECT_TRUE(Eventually([&] { return Focus() == saver; })) << "the focus went to " << Focus();
    Xdo("key Escape");
    ASSERT_TRUE(program_->Wait(60)) << "Esc did not end the run";
    EXPECT_EQ(Describe(program_->status()), "exit 0");
}

INSTANTIATE_TEST_SUITE_P(Desktop, ManagerKilled, ::testing::Values(Manager{"twm", TWM}, Manager{"openbox", OPENBOX, true}),
                         [](const ::testing::TestParamInfo<Manager>& info) { return std::string(info.param.name); });

}  // namespace
