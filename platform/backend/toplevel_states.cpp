// The states a Wayland compositor gives a toplevel with each configure, of which SDL keeps only
// the full-screen and maximized ones: whether the compositor is sizing the window as the user drags
// (xdg-shell's resizing) is read from SDL's own listener, wrapped as SDL adds it (decoration.cpp).
#include <SDL_syswm.h>
#include <wayland-client-core.h>

#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

// xdg_toplevel's events, as far as the version SDL binds sends them, and its resizing state.
struct ToplevelListener {
    void (*configure)(void* data, wl_proxy* toplevel, int32_t width, int32_t height, wl_array* states);
    void (*close)(void* data, wl_proxy* toplevel);
    void (*configureBounds)(void* data, wl_proxy* toplevel, int32_t width, int32_t height);
    void (*wmCapabilities)(void* data, wl_proxy* toplevel, wl_array* capabilities);
};
constexpr uint32_t kResizing = 3;

const ToplevelListener* g_sdlListener = nullptr;  // the same for every toplevel

Surface* SurfaceOfToplevel(wl_proxy* toplevel) {
    for (Surface* s : Surfaces()) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(s->window, &info) && info.subsystem == SDL_SYSWM_WAYLAND &&
            reinterpret_cast<wl_proxy*>(info.info.wl.xdg_toplevel) == toplevel)
            return s;
    }
    return nullptr;
}

void Configure(void* data, wl_proxy* toplevel, int32_t width, int32_t height, wl_array* states) {
    if (Surface* s = SurfaceOfToplevel(toplevel)) {
        s->sizedByDrag = false;
        const auto* state = static_cast<const uint32_t*>(states->data);
        for (size_t i = 0; i < states->size / sizeof *state; ++i) s->sizedByDrag |= state[i] == kResizing;
    }
    g_sdlListener->configure(data, toplevel, width, height, states);
}
void Close(void* data, wl_proxy* toplevel) { g_sdlListener->close(data, toplevel); }
void ConfigureBounds(void* data, wl_proxy* toplevel, int32_t width, int32_t height) {
    g_sdlListener->configureBounds(data, toplevel, width, height);
}
void WmCapabilities(void* data, wl_proxy* toplevel, wl_array* capabilities) {
    g_sdlListener->wmCapabilities(data, toplevel, capabilities);
}

const ToplevelListener kWrapped{Configure, Close, ConfigureBounds, WmCapabilities};

}  // namespace

void (**FollowToplevelStates(void (**sdlListener)(void)))(void) {
    g_sdlListener = reinterpret_cast<const ToplevelListener*>(sdlListener);
    return reinterpret_cast<void (**)(void)>(const_cast<ToplevelListener*>(&kWrapped));
}

}  // namespace platform::backend
