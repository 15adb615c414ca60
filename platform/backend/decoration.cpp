// Who draws a window's frame on Wayland. SDL asks a compositor that offers server-side
// decorations (xdg-decoration) to leave our borderless windows to draw their own, and does not
// keep the answer, which the client has to follow: sway decorates every tiled window whatever was
// asked. The answer is read from the decoration object SDL makes for each toplevel, since a second
// one for the same toplevel is a protocol error: SDL's listener on it is wrapped as SDL adds it.
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <wayland-client-core.h>

#include <cstring>

#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

// zxdg_toplevel_decoration_v1: its one event, its set_mode request, and its modes.
struct DecorationListener {
    void (*configure)(void* data, wl_proxy* decoration, uint32_t mode);
};
constexpr uint32_t kSetMode = 1;
constexpr uint32_t kClientSide = 1, kServerSide = 2;

const DecorationListener* g_sdlListener = nullptr;  // the same for every window; its data is the SDL_Window

void Configure(void* window, wl_proxy* decoration, uint32_t mode) {
    if (Surface* s = SurfaceOfWindow(static_cast<SDL_Window*>(window))) {
        // Told to the window system as a size change, which SDL reports for no other change.
        if (s->decorated != (mode == kServerSide)) {
            s->decorationChanged = true;
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
            e.window.windowID = SDL_GetWindowID(s->window);
            SDL_GetWindowSize(s->window, &e.window.data1, &e.window.data2);
            SDL_PushEvent(&e);
        }
        s->decorated = mode == kServerSide;
    }
    g_sdlListener->configure(window, decoration, mode);
}

const DecorationListener kWrapped{Configure};

}  // namespace

bool SurfaceDecorated(Surface* surface) { return surface && surface->decorated; }

bool TakeDecorationChange(Surface* surface) {
    if (!surface || !surface->decorationChanged) return false;
    surface->decorationChanged = false;
    return true;
}

void AskForOwnDecorationAgain(Surface* surface) {
    if (!surface->decoration) return;
    wl_proxy_marshal_flags(surface->decoration, kSetMode, nullptr, wl_proxy_get_version(surface->decoration), 0, kClientSide);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(surface->window, &info) && info.subsystem == SDL_SYSWM_WAYLAND)
        wl_display_roundtrip(info.info.wl.display);
}

void ForgetDecoration(Surface* surface) { surface->decoration = nullptr; }

}  // namespace platform::backend

extern "C" int wl_proxy_add_listener(wl_proxy* proxy, void (**implementation)(void), void* data) {
    using Add = int (*)(wl_proxy*, void (**)(void), void*);
    static const auto next = reinterpret_cast<Add>(dlsym(RTLD_NEXT, "wl_proxy_add_listener"));
    using namespace platform::backend;
    implementation = WrapPressListener(proxy, implementation);
    if (std::strcmp(wl_proxy_get_class(proxy), "xdg_toplevel") == 0) return next(proxy, FollowToplevelStates(implementation), data);
    if (std::strcmp(wl_proxy_get_class(proxy), "zxdg_toplevel_decoration_v1") != 0) return next(proxy, implementation, data);
    // SDL's, for a window of ours (SDL 2.26 hands its SDL_Window as the listener's data).
    if (Surface* s = SurfaceOfWindow(static_cast<SDL_Window*>(data))) {
        g_sdlListener = reinterpret_cast<const DecorationListener*>(implementation);
        implementation = reinterpret_cast<void (**)(void)>(const_cast<DecorationListener*>(&kWrapped));
        s->decoration = proxy;
    }
    return next(proxy, implementation, data);
}
