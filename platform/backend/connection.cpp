// The connection to the user's display: opened on a real window system only, and the end of the
// program when it cannot be opened or is lost.
#include "backend/connection.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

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

int LostConnection(::Display* display) {
    const char* name = display ? DisplayString(display) : nullptr;
    EndProgram(std::string("lost the connection to display \"") + (name ? name : "") + "\"");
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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (x && *x) EndProgram(std::string("cannot open display \"") + x + "\"");
        if (wayland && *wayland) EndProgram(std::string("cannot open display \"") + wayland + "\"");
        EndProgram("no display (DISPLAY is not set)");
    }
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) XSetIOErrorHandler(LostConnection);
    return true;
}

}  // namespace platform::backend
