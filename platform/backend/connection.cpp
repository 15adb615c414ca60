// The connection to the user's display: opened on a real window system only, and the end of the
// program when it cannot be opened or is lost.
#include "backend/connection.h"

#include <SDL.h>
#include <X11/Xlib.h>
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
// to it (or to fontconfig, whose caches the fonts still hold).
[[noreturn]] void EndProgram(const std::string& why) {
    std::fprintf(stderr, "oceliva: %s\n", why.c_str());
    std::fflush(nullptr);
    _exit(1);
}

std::string LostLine(const char* display) {
    return std::string("lost the connection to display \"") + (display ? display : "") + "\"";
}

int LostConnection(::Display* display) { EndProgram(LostLine(display ? DisplayString(display) : nullptr)); }

// The GL driver talks to the server through xcb, past Xlib: when the server goes while the driver
// starts, it reads replies that never came and faults, and no I/O error handler hears of it. A
// fault while the server no longer takes connections is that, and ends the program as a lost
// connection does; any other fault goes on to the handler there was before.
struct FaultGuard {
    sockaddr_un server[2]{};  // the display's abstract socket, then its socket file
    socklen_t length = 0;     // of either address
    std::string line;
    struct sigaction previous {};
};
FaultGuard g_guard;

bool ServerGone() {
    for (const sockaddr_un& address : g_guard.server) {
        const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) return false;
        const bool reached = connect(s, reinterpret_cast<const sockaddr*>(&address), g_guard.length) == 0;
        close(s);
        if (reached) return false;
    }
    return true;
}

void OnFault(int) {
    if (ServerGone()) {
        ssize_t written = write(STDERR_FILENO, g_guard.line.data(), g_guard.line.size());
        (void)written;
        _exit(1);
    }
    sigaction(SIGSEGV, &g_guard.previous, nullptr);  // the fault comes again, to that handler
}

// Only for a display on this machine (":N" or "unix:N", with or without a screen).
void GuardAgainstFaultsOfALostServer(const char* display) {
    std::string name = display;
    if (name.rfind("unix:", 0) == 0) name.erase(0, 4);
    if (name.size() < 2 || name[0] != ':') return;
    const std::string number = name.substr(1, name.find('.') - 1);
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) return;
    const std::string path = "/tmp/.X11-unix/X" + number;
    for (sockaddr_un& address : g_guard.server) address.sun_family = AF_UNIX;
    std::memcpy(g_guard.server[0].sun_path + 1, path.c_str(), path.size());  // abstract: a leading NUL
    std::memcpy(g_guard.server[1].sun_path, path.c_str(), path.size() + 1);
    g_guard.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    g_guard.line = "oceliva: " + LostLine(display) + "\n";
    struct sigaction fault {};
    fault.sa_handler = OnFault;
    sigemptyset(&fault.sa_mask);
    sigaction(SIGSEGV, &fault, &g_guard.previous);
}

}  // namespace

bool StartVideo() {
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (requested && *requested) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
        std::fprintf(stderr, "oceliva: video driver \"%s\" cannot start: %s\n", requested, SDL_GetError());
        return false;
    }
    // SDL would fall back to its headless drivers and run on, invisible: those are for tests,
    // which ask for them. Wayland only when its display is named (it guesses one otherwise).
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "x11,wayland" : "x11");
    if (x && *x) XSetIOErrorHandler(LostConnection);  // the server may go while SDL starts on it
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (x && *x) EndProgram(std::string("cannot open display \"") + x + "\"");
        if (wayland && *wayland) EndProgram(std::string("cannot open display \"") + wayland + "\"");
        EndProgram("no display (DISPLAY is not set)");
    }
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) GuardAgainstFaultsOfALostServer(x);
    return true;
}

}  // namespace platform::backend
