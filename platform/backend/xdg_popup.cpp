// The compositor's pop-ups on Wayland. SDL 2.26 makes an xdg_popup only as a tooltip, at the
// pointer over whichever window has it, with no size and no grab; so the backend gives the surface
// SDL made for the pop-up that role itself, on its owner, placed by a positioner against the
// control it drops from, with the grab a menu takes, which names the press that opened it (SDL's
// pointer and keyboard see it). SDL still hands out the surface's input, and only thinks the
// window hidden (it leaves its frames to SwapPopup).
#include <SDL_syswm.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "backend/surface_impl.h"
#include "xdg-shell-client-protocol.h"

namespace platform::backend {
namespace {

// Bound beside SDL's, on a queue of our own: SDL's events stay SDL's, dispatched where it does.
struct Shell {
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    xdg_wm_base* base = nullptr;
    wl_seat* seat = nullptr;
    // A grab names the input that opened the pop-up, which the compositor checks against the latest
    // press of a button or the latest key pressed or let go: seen by SDL's own pointer and
    // keyboard, whose listeners are wrapped for it.
    uint32_t lastPress = 0;
    bool pressed = false;
    const wl_pointer_listener* sdlPointer = nullptr;
    const wl_keyboard_listener* sdlKeyboard = nullptr;
    wl_pointer_listener pointer{};
    wl_keyboard_listener keyboard{};
};
Shell g_shell;

void Pressed(uint32_t serial) {
    g_shell.lastPress = serial;
    g_shell.pressed = true;
}

void Button(void* data, wl_pointer* pointer, uint32_t serial, uint32_t time, uint32_t button, uint32_t state) {
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) Pressed(serial);
    g_shell.sdlPointer->button(data, pointer, serial, time, button, state);
}

void Key(void* data, wl_keyboard* keyboard, uint32_t serial, uint32_t time, uint32_t key, uint32_t state) {
    Pressed(serial);
    g_shell.sdlKeyboard->key(data, keyboard, serial, time, key, state);
}

// The version each event of the pointer and the keyboard came in, in the listeners' order.
constexpr int kPointerEventsSince[] = {1, 1, 1, 1, 1, 5, 5, 5, 5, 8};
constexpr int kKeyboardEventsSince[] = {1, 1, 1, 1, 1, 4};

// A copy of SDL's listener, as far as the object's version has events; false for a version later
// than these headers know, which may send others.
template <typename Listener, size_t N>
bool CopyListener(Listener* copy, const void* listener, wl_proxy* proxy, const wl_interface& interface, const int (&since)[N]) {
    static_assert(sizeof(Listener) == N * sizeof(void*));
    const int version = static_cast<int>(wl_proxy_get_version(proxy));
    if (version > interface.version) return false;
    const size_t events = static_cast<size_t>(std::count_if(since, since + N, [&](int v) { return v <= version; }));
    std::memcpy(static_cast<void*>(copy), listener, events * sizeof(void*));
    return true;
}

const xdg_wm_base_listener kBase{[](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }};
const wl_registry_listener kRegistry{
    [](void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
        if (std::string_view(interface) == xdg_wm_base_interface.name && !g_shell.base) {
            g_shell.base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
            xdg_wm_base_add_listener(g_shell.base, &kBase, nullptr);
        } else if (std::string_view(interface) == wl_seat_interface.name && !g_shell.seat) {
            g_shell.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        }
    },
    [](void*, wl_registry*, uint32_t) {},
};

// The compositor's place for it on its owner, on the window system's screen: the window system
// hears of it as of any move. (SDL moves a window to the corner of each output it comes on.)
void Placed(void* data, xdg_popup*, int32_t x, int32_t y, int32_t, int32_t) {
    auto* s = static_cast<Surface*>(data);
    const Surface* owner = SurfaceOfWindow(SDL_GetWindowFromID(s->owner));
    if (!owner) return;
    const int dx = owner->rect.left + x - s->rect.left, dy = owner->rect.top + y - s->rect.top;
    if (!dx && !dy) return;
    s->rect = RECT{s->rect.left + dx, s->rect.top + dy, s->rect.right + dx, s->rect.bottom + dy};
    SDL_Event moved{};
    moved.type = SDL_WINDOWEVENT;
    moved.window.event = SDL_WINDOWEVENT_MOVED;
    moved.window.windowID = SDL_GetWindowID(s->window);
    moved.window.data1 = s->rect.left;
    moved.window.data2 = s->rect.top;
    SDL_PushEvent(&moved);
}
const xdg_popup_listener kPopup{Placed, [](void* data, xdg_popup*) { static_cast<Surface*>(data)->dismissed = true; },
                                [](void*, xdg_popup*, uint32_t) {}};
const xdg_surface_listener kXdgSurface{[](void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<Surface*>(data)->placed = true;
}};

// Gives the surface its role, with the grab or without, and waits for its place, which its first
// frame needs; false when the compositor dismissed it first.
bool Open(Surface* s, wl_surface* surface, xdg_surface* parent, xdg_positioner* positioner, bool grab) {
    s->xdgSurface = xdg_wm_base_get_xdg_surface(g_shell.base, surface);
    xdg_surface_add_listener(s->xdgSurface, &kXdgSurface, s);
    s->xdgPopup = xdg_surface_get_popup(s->xdgSurface, parent, positioner);
    xdg_popup_add_listener(s->xdgPopup, &kPopup, s);
    if (grab) xdg_popup_grab(s->xdgPopup, g_shell.seat, g_shell.lastPress);
    wl_surface_commit(surface);
    s->placed = s->dismissed = false;
    while (!s->placed && !s->dismissed && wl_display_roundtrip_queue(g_shell.display, g_shell.queue) != -1) {
    }
    return s->placed;
}

}  // namespace

ListenerTable WrapPressListener(wl_proxy* proxy, ListenerTable implementation) {
    const std::string_view name = wl_proxy_get_class(proxy);
    const void* listener = reinterpret_cast<const void*>(implementation);
    if (name == wl_pointer_interface.name && CopyListener(&g_shell.pointer, listener, proxy, wl_pointer_interface, kPointerEventsSince)) {
        g_shell.sdlPointer = static_cast<const wl_pointer_listener*>(listener);
        g_shell.pointer.button = Button;
        return reinterpret_cast<ListenerTable>(&g_shell.pointer);
    }
    if (name == wl_keyboard_interface.name && CopyListener(&g_shell.keyboard, listener, proxy, wl_keyboard_interface, kKeyboardEventsSince)) {
        g_shell.sdlKeyboard = static_cast<const wl_keyboard_listener*>(listener);
        g_shell.keyboard.key = Key;
        return reinterpret_cast<ListenerTable>(&g_shell.keyboard);
    }
    return implementation;
}

void WatchSeat(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (g_shell.display || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return;
    g_shell.display = info.info.wl.display;
    g_shell.queue = wl_display_create_queue(g_shell.display);
    auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(g_shell.display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), g_shell.queue);
    wl_registry* registry = wl_display_get_registry(display);
    wl_proxy_wrapper_destroy(display);
    wl_registry_add_listener(registry, &kRegistry, nullptr);
    wl_display_roundtrip_queue(g_shell.display, g_shell.queue);
}

bool MakeXdgPopup(Surface* s, Surface* owner) {
    SDL_SysWMinfo mine, theirs;
    SDL_VERSION(&mine.version);
    SDL_VERSION(&theirs.version);
    if (!g_shell.base || !owner || !SDL_GetWindowWMInfo(s->window, &mine) || !SDL_GetWindowWMInfo(owner->window, &theirs) ||
        !theirs.info.wl.xdg_surface)
        return false;
    DispatchXdgPopups();  // the press that opens it
    // The positioner's terms are the owner's surface, whose corner is the owner's place on the
    // window system's screen. The anchor lies inside the owner and is at least a pixel wide and high.
    const int ox = owner->rect.left, oy = owner->rect.top;
    int ow = 0, oh = 0;
    SDL_GetWindowSize(owner->window, &ow, &oh);
    const int left = std::clamp(static_cast<int>(s->anchor.left) - ox, 0, std::max(0, ow - 1));
    const int top = std::clamp(static_cast<int>(s->anchor.top) - oy, 0, std::max(0, oh - 1));
    const int right = std::clamp(static_cast<int>(s->anchor.right) - ox, left + 1, std::max(left + 1, ow));
    const int bottom = std::clamp(static_cast<int>(s->anchor.bottom) - oy, top + 1, std::max(top + 1, oh));
    const RECT& r = s->rect;
    xdg_positioner* positioner = xdg_wm_base_create_positioner(g_shell.base);
    xdg_positioner_set_size(positioner, std::max(1, static_cast<int>(r.right - r.left)), std::max(1, static_cast<int>(r.bottom - r.top)));
    xdg_positioner_set_anchor_rect(positioner, left, top, right - left, bottom - top);
    // Under the anchor, from its left edge; above it where there is no room below, and along where
    // there is none at the side.
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_BOTTOM_LEFT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_offset(positioner, static_cast<int>(r.left) - ox - left, static_cast<int>(r.top) - oy - bottom);
    xdg_positioner_set_constraint_adjustment(positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
    // A compositor that takes for a grab only the latest input (weston: a key let go since the one
    // that opened it is too late) dismisses the pop-up before it places it: it shows without one,
    // and the keys stay with its owner.
    const bool grab = g_shell.seat && g_shell.pressed;
    if (!Open(s, mine.info.wl.surface, theirs.info.wl.xdg_surface, positioner, grab) && grab && s->dismissed) {
        EndXdgPopup(s);
        Open(s, mine.info.wl.surface, theirs.info.wl.xdg_surface, positioner, false);
    }
    xdg_positioner_destroy(positioner);
    return true;
}

void EndXdgPopup(Surface* s) {
    if (!s->xdgPopup) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(s->window, &info)) {
        wl_surface_attach(info.info.wl.surface, nullptr, 0, 0);
        wl_surface_commit(info.info.wl.surface);
    }
    xdg_popup_destroy(s->xdgPopup);
    xdg_surface_destroy(s->xdgSurface);
    s->xdgPopup = nullptr;
    s->xdgSurface = nullptr;
    RepaintUnderXdgPopup(s);
}

void RepaintUnderXdgPopup(Surface* s) {
    const Surface* owner = SurfaceOfWindow(SDL_GetWindowFromID(s->owner));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!owner || !SDL_GetWindowWMInfo(owner->window, &info) || !info.info.wl.surface) return;
    wl_surface_damage(info.info.wl.surface, static_cast<int>(s->rect.left - owner->rect.left),
                      static_cast<int>(s->rect.top - owner->rect.top), static_cast<int>(s->rect.right - s->rect.left),
                      static_cast<int>(s->rect.bottom - s->rect.top));
    wl_surface_commit(info.info.wl.surface);
    wl_display_flush(g_shell.display);
}

void DispatchXdgPopups() {
    if (g_shell.display) wl_display_dispatch_queue_pending(g_shell.display, g_shell.queue);
}

}  // namespace platform::backend
