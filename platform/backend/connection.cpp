// The connection to the user's display: opened on a real window system only, and the end of the
// program when it cannot be opened or is lost; the X errors that are no fault of ours.
#include "backend/connection.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::backend {
namespace {

// Nothing may run after the display is gone: atexit handlers and static destructors would talk
// to it.
[[noreturn]] void EndProgram(const std::string& why) {
    std::fprintf(stderr, "oceliva: %s\n", why.c_str());
    std::fflush(nullptr);
    _exit(1);
}

std::string LostLine(const char* display) {
    return std::string("lost the connection to display \"") + (display ? display : "") + "\"";
}

int LostConnection(::Display* display) { EndProgram(LostLine(display ? DisplayString(display) : nullptr)); }

// A window another client destroys while we name it (a window manager's frame, as SDL looks up
// the parent of a window or we restack one under it), or a frame that is no longer our window's
// sibling when we restack under it, is no fault of ours. Other errors go on to the handler there
// was before (SDL's, then Xlib's, which ends the program); a lost connection is not an error.
XErrorHandler g_previousErrorHandler = nullptr;
int OnXError(::Display* display, XErrorEvent* e) {
    if (e->error_code == BadWindow || (e->error_code == BadMatch && e->request_code == X_ConfigureWindow)) return 0;
    return g_previousErrorHandler ? g_previousErrorHandler(display, e) : 0;
}

// After SDL starts, which puts its own handler in place.
void HandleXErrors() {
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0 && !g_previousErrorHandler)
        g_previousErrorHandler = XSetErrorHandler(OnXError);
}

// The GL driver talks to the server through xcb, past Xlib: when the server goes while the driver
// starts, it reads replies that never came and faults, and no I/O error handler hears of it. A
// fault once the server has hung up on the program is that, and ends it as a lost connection
// does; any other fault goes on to the handler there was before. A compositor's going is found
// the same way.
struct FaultGuard {
    char socket[sizeof(sockaddr_un::sun_path)] = {};  // the display's; an abstract one has the same name
    std::string line;
    struct sigaction previous {};
};
FaultGuard g_guard;

bool IsServer(const sockaddr_un& peer, socklen_t length) {
    const size_t n = strlen(g_guard.socket);
    const size_t path = offsetof(sockaddr_un, sun_path);
    if (peer.sun_family != AF_UNIX || length <= path) return false;
    if (peer.sun_path[0] == '\0')
        return length == path + 1 + n && std::memcmp(peer.sun_path + 1, g_guard.socket, n) == 0;
    return std::strncmp(peer.sun_path, g_guard.socket, sizeof peer.sun_path) == 0;
}

// Only calls that are safe in a signal handler.
bool ServerHungUp() {
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_un peer{};
        socklen_t length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || !IsServer(peer, length)) continue;
        pollfd connection{fd, POLLIN | POLLRDHUP, 0};
        if (poll(&connection, 1, 0) == 1 && (connection.revents & (POLLRDHUP | POLLHUP | POLLERR))) return true;
    }
    return false;
}

void EndIfTheServerHungUp() {
    if (!ServerHungUp()) return;
    ssize_t written = write(STDERR_FILENO, g_guard.line.data(), g_guard.line.size());
    (void)written;
    _exit(1);
}

void OnFault(int) {
    EndIfTheServerHungUp();
    sigaction(SIGSEGV, &g_guard.previous, nullptr);  // the fault comes again, to that handler
}

// SDL's Wayland driver tells of a lost compositor only by a quit event, which nothing else here
// acts on (SDL quits when the last window closes, too): Wayland's I/O error handler.
int OnQuitEvent(void*, SDL_Event* event) {
    if (event->type == SDL_QUIT) EndIfTheServerHungUp();
    return 1;
}

// The socket of an X display on this machine (":N" or "unix:N", with or without a screen), empty
// for any other.
std::string XSocket(const char* display) {
    std::string name = display;
    if (name.rfind("unix:", 0) == 0) name.erase(0, 4);
    if (name.size() < 2 || name[0] != ':') return {};
    const std::string number = name.substr(1, name.find('.') - 1);
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) return {};
    return "/tmp/.X11-unix/X" + number;
}

// A Wayland display is a path, or a name in the runtime folder.
std::string WaylandSocket(const char* display) {
    if (display[0] == '/') return display;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime ? std::string(runtime) + "/" + display : std::string();
}

// False when there is no socket to watch.
bool GuardAgainstFaultsOfALostServer(const std::string& socket, const char* display) {
    if (socket.empty() || socket.size() >= sizeof g_guard.socket) return false;
    std::memcpy(g_guard.socket, socket.c_str(), socket.size() + 1);
    g_guard.line = "oceliva: " + LostLine(display) + "\n";
    struct sigaction fault {};
    fault.sa_handler = OnFault;
    sigemptyset(&fault.sa_mask);
    sigaction(SIGSEGV, &fault, &g_guard.previous);
    // A write to the gone server fails quietly (SIGPIPE is ignored), so a start that then fails
    // (no GL context on a dead connection) would end the run as if all were well.
    std::atexit(EndIfTheServerHungUp);
    return true;
}

}  // namespace

Connection& TheConnection() {
    static Connection connection;
    return connection;
}

bool StartVideo() {
    // A write to a server that has gone (Xlib's, xcb's or the GL driver's) would end the program
    // by the signal, with no line; ignored, it fails, and the lost connection is reported.
    signal(SIGPIPE, SIG_IGN);
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (requested && *requested) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
            HandleXErrors();
            return true;
        }
        std::fprintf(stderr, "oceliva: video driver \"%s\" cannot start: %s\n", requested, SDL_GetError());
        return false;
    }
    // SDL would fall back to its headless drivers and run on, invisible: those are for tests,
    // which ask for them. Wayland only when its display is named (it guesses one otherwise), and
    // then first: a Wayland session names Xwayland's display too, which is only its stand-in for
    // X11 clients. X11 when no compositor answers.
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
    if (x && *x) XSetIOErrorHandler(LostConnection);  // the server may go while SDL starts on it
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (x && *x) EndProgram(std::string("cannot open display \"") + x + "\"");
        if (wayland && *wayland) EndProgram(std::string("cannot open display \"") + wayland + "\"");
        EndProgram("no display (DISPLAY is not set)");
    }
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        GuardAgainstFaultsOfALostServer(XSocket(x), x);
    } else if (GuardAgainstFaultsOfALostServer(WaylandSocket(wayland), wayland)) {
        SDL_AddEventWatch(OnQuitEvent, nullptr);
    }
    HandleXErrors();
    return true;
}

}  // namespace platform::backend
