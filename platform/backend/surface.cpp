// Surfaces: undecorated SDL windows rendered through one process-wide GL 3.3 core context.
#include <X11/Xlib.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "backend/screen_outputs.h"
#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

SDL_GLContext g_context = nullptr;
std::vector<Surface*> g_surfaces;
Surface* g_main = nullptr;
Surface* g_current = nullptr;
const void* g_owner = nullptr;
int g_interval = -1;
bool g_swapWaitsForRetrace = false;
std::function<void(Surface*)> g_presentHook;

// A software GL renderer takes the memory it bins a frame's primitives in from the heap and frees
// it when the frame is drawn. Returned to the system each time, that memory costs the next frame a
// page fault for every page again, which took longer than the drawing itself. Kept (up to more
// than the busiest frame bins), it is simply reused.
constexpr int kKeptFreeHeap = 256 << 20;

void RequestCoreProfile() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

bool Shown(Surface* surface) { return (SDL_GetWindowFlags(surface->window) & SDL_WINDOW_SHOWN) != 0; }

// The software GL driver takes a drawable's size when the context is bound to it after a swap,
// and keeps it until the next swap: a surface bound, then resized, would draw its next frame at
// the old size, in a corner of the new one on X11. On Wayland that frame came with the full-screen
// state, and the compositor, growing it from where it had centred it, laid it over the next output
// for a moment, where SDL minimized the window of ours full screen there. A black swap makes the
// driver take the new size.
void TakeNewSize(Surface* surface) {
    _XDisplay* display = nullptr;
    unsigned long window = 0;
    if (!X11Window(surface->window, &display, &window) && !OnWayland(surface->window)) return;
    static const char owner = 0;
    MakeCurrent(surface, &owner);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(surface->window);
    surface->sizeTaken = false;
}

// A window the manager leaves alone lies over every window it manages, however the manager stacks
// them: one of ours shown or raised is put back over it, as over any other window of ours.
void StackOverUnmanaged(Surface* surface) {
    if (surface->unmanaged || !Shown(surface)) return;
    for (Surface* s : g_surfaces)
        if (s->unmanaged && Shown(s)) StackNextTo(s, surface, Below);
}

// SDL makes a colormap for each X window it makes and leaves it behind when it destroys the
// window: the server would hold it until the program ends.
void DestroyWindowAndColormap(SDL_Window* window) {
    ::Display* display = nullptr;
    ::Window x11 = 0;
    XWindowAttributes attributes;
    Colormap made = None;
    if (X11Window(window, &display, &x11) && XGetWindowAttributes(display, x11, &attributes) &&
        attributes.colormap != DefaultColormapOfScreen(attributes.screen))
        made = attributes.colormap;
    SDL_DestroyWindow(window);
    if (made == None) return;
    XFreeColormap(display, made);
    XFlush(display);
}

}  // namespace

Surface* NewSurface(SDL_Window* window) {
    if (!window) return nullptr;
    const bool bindsContext = !g_context;
    if (bindsContext) {
        mallopt(M_TRIM_THRESHOLD, kKeptFreeHeap);
        g_context = SDL_GL_CreateContext(window);
        if (!g_context) {
            std::fprintf(stderr, "oceliva: no OpenGL 3.3 core context: %s\n", SDL_GetError());
            DestroyWindowAndColormap(window);
            return nullptr;
        }
        g_current = nullptr;  // creation made it current without an owner
    }
    DescribeToWindowManager(window);
    WatchScreen(window);
    WatchSeat(window);
    auto* s = new Surface{window};
    s->sizeTaken = bindsContext;
    HandDragsToCompositor(s);
    HandMovesToPlacingManager(s);
    g_surfaces.push_back(s);
    if (!g_main) g_main = s;
    return s;
}

bool RemakeSurfaceWindow(Surface* surface) {
    RequestCoreProfile();
    const RECT& r = surface->rect;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if (Topmost(surface) && !surface->unmanaged) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_Window* fresh = SDL_CreateWindow(SDL_GetWindowTitle(surface->window), r.left, r.top,
                                         std::max(1, static_cast<int>(r.right - r.left)),
                                         std::max(1, static_cast<int>(r.bottom - r.top)), flags);
    if (!fresh) return false;
    DescribeToWindowManager(fresh);
    SDL_Window* old = std::exchange(surface->window, fresh);
    HandMovesToPlacingManager(surface);
    CarryOver(old, fresh, g_surfaces);
    if (g_current == surface) {
        SDL_GL_MakeCurrent(fresh, g_context);
        surface->sizeTaken = true;
    }
    SDL_DestroyWindow(old);
    SDL_SetCursor(nullptr);  // SDL gives each window it has the cursor, shown or hidden, as it changes
    return true;
}

bool IsMainSurface(Surface* surface) { return surface == g_main; }

const std::vector<Surface*>& Surfaces() { return g_surfaces; }

Surface* SurfaceOfWindow(SDL_Window* window) {
    for (Surface* s : g_surfaces)
        if (s->window == window) return s;
    return nullptr;
}

void ResetPresentCounts() {
    for (Surface* s : g_surfaces) s->presents = 0;
}

Surface* CreateSurface(const RECT& r, bool visible) {
    if (!Init()) return nullptr;
    RequestCoreProfile();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    SDL_Window* w = SDL_CreateWindow("", r.left, r.top, std::max(1, static_cast<int>(r.right - r.left)),
                                     std::max(1, static_cast<int>(r.bottom - r.top)), flags);
    if (!w) std::fprintf(stderr, "oceliva: cannot create a window: %s\n", SDL_GetError());
    Surface* s = NewSurface(w);
    if (s) s->rect = r;
    if (s && visible) ShowWithoutFocus(s->window);
    return s;
}

void DestroySurface(Surface* surface) {
    if (!surface) return;
    g_surfaces.erase(std::remove(g_surfaces.begin(), g_surfaces.end(), surface), g_surfaces.end());
    if (g_main == surface) g_main = nullptr;  // the next surface made stands for the program
    if (g_current == surface) {
        // Keep the context alive and current on a remaining drawable, if any.
        g_current = g_surfaces.empty() ? nullptr : g_surfaces.front();
        SDL_GL_MakeCurrent(g_current ? g_current->window : nullptr, g_current ? g_context : nullptr);
        if (g_current) g_current->sizeTaken = true;
    }
    ReleaseOrphanedWindow(surface);
    ShowPopup(surface, false);
    DestroyWindowAndColormap(surface->window);
    delete surface;
    // SDL lets go of the keyboard when the window it has the focus on goes.
    for (Surface* s : g_surfaces) s->grabbed = false;
}

void SetSurfaceRect(Surface* surface, const RECT& r) {
    if (!surface) return;
    surface->rect = r;
    int w = std::max(1, static_cast<int>(r.right - r.left)), h = std::max(1, static_cast<int>(r.bottom - r.top));
    // Only what X does not hold already: asked to go where it is, a window manager that frames the
    // surface may move the frame all the same, and a window system that follows it would follow
    // it forever. SDL's own idea of the size is corrected where a manager kept another.
    const RECT now = GetSurfaceRect(surface);
    const bool moved =
        !surface->foreignParent && (now.left != r.left || now.top != r.top) && !KeptInPlaceByManager(surface, now);
    const bool framed = InManagerFrame(surface);
    int sdlWidth = 0, sdlHeight = 0;
    SDL_GetWindowSize(surface->window, &sdlWidth, &sdlHeight);
    const bool sized = now.right - now.left != w || now.bottom - now.top != h || sdlWidth != w || sdlHeight != h;
    if (moved || sized) NotePlaceAsked(surface);
    if (moved && !framed) {
        SDL_SetWindowPosition(surface->window, r.left, r.top);
        FollowUnansweredMove(surface, r.left, r.top);
    }
    if (sized) {
        SDL_SetWindowSize(surface->window, w, h);
        HoldToNewSize(surface);
        KeepInForeignCorner(surface);
        if (surface->sizeTaken && (w != sdlWidth || h != sdlHeight)) TakeNewSize(surface);
    }
    // A framed surface is moved by hand, and after any size: SDL moves a window it sizes, to where
    // it last saw the window's own area less the frame's _NET_FRAME_EXTENTS, and a manager that
    // sets none (twm) took that for the frame's place, lower by its title bar at each size.
    if (framed && (moved || sized)) MoveFrame(surface, r.left, r.top);
}

void ShowSurface(Surface* surface, bool visible) {
    if (!surface || ShowOverlay(surface, visible) || ShowUnmanaged(surface, visible) || ShowPopup(surface, visible)) return;
    if (visible) {
        ShowWithoutFocus(surface->window);
        HoldFixedSizeAsShown(surface);
        TellLeastSize(surface);
        ParentToOwner(surface);
        SayKeptOnTop(surface);
        TellFullScreenState(surface);
        StackOverUnmanaged(surface);
    } else {
        surface->yielded = false;
        ReleaseOrphanedWindow(surface);
        ForgetDecoration(surface);
        SDL_HideWindow(surface->window);
    }
}

void RaiseSurface(Surface* surface, bool topmost) {
    if (!surface) return;
    // No window manager sees an unmanaged one; on one not mapped yet, SDL would leave the state
    // for the manager to find once it is handed back (the test window above its own sheet).
    if (!surface->unmanaged) SDL_SetWindowAlwaysOnTop(surface->window, topmost ? SDL_TRUE : SDL_FALSE);
    SayKeptOnTop(surface);
    SDL_RaiseWindow(surface->window);
    StackOverUnmanaged(surface);
}

void StackSurfaceOnTop(Surface* surface) {
    ::Display* d = nullptr;
    ::Window w = 0;
    if (!surface || !Shown(surface) || !X11Window(surface->window, &d, &w)) return;
    XRaiseWindow(d, w);
    XFlush(d);
    StackOverUnmanaged(surface);
}

void StackSurfaceOver(Surface* surface, Surface* below) {
    if (!surface || !below || !Shown(surface)) return;
    StackNextTo(surface, below, Above);
    StackOverUnmanaged(surface);
}

void SetSurfaceCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void GetSurfaceSize(Surface* surface, int* width, int* height) {
    int w = 0, h = 0;
    if (surface) SDL_GL_GetDrawableSize(surface->window, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

unsigned SurfaceWindowId(Surface* surface) { return surface ? SDL_GetWindowID(surface->window) : 0; }

Surface* SurfaceOfX11Window(unsigned long x11) {
    for (Surface* s : g_surfaces) {
        _XDisplay* d = nullptr;
        unsigned long w = 0;
        if (X11Window(s->window, &d, &w) && w == x11) return s;
    }
    return nullptr;
}

unsigned long SurfaceForeignParent(Surface* surface) { return surface ? surface->foreignParent : 0; }

bool MakeCurrent(Surface* surface, const void* owner) {
    if (surface && surface != g_current) {
        if (SDL_GL_MakeCurrent(surface->window, g_context) != 0)
            std::fprintf(stderr, "oceliva: cannot draw into a window: %s\n", SDL_GetError());
        g_current = surface;
    }
    if (surface) surface->sizeTaken = true;
    bool changed = owner != g_owner;
    g_owner = owner;
    return changed;
}

void SetPresentHook(std::function<void(Surface*)> hook) { g_presentHook = std::move(hook); }

void Present(Surface* surface, int interval) {
    if (!surface) return;
    if (surface != g_current) {
        SDL_GL_MakeCurrent(surface->window, g_context);
        g_current = surface;
    }
    if (interval != g_interval) {
        g_swapWaitsForRetrace = SetSwapInterval(interval);
        g_interval = interval;
    }
    if (interval > 0 && !g_swapWaitsForRetrace) WaitForRefresh(surface);
    if (g_presentHook) g_presentHook(surface);
    CaptureIfDue(surface);
    if (!SwapPopup(surface)) SDL_GL_SwapWindow(surface->window);
    surface->sizeTaken = false;
}

void PumpEvents(const std::function<void(const void* sdlEvent)>& handler) {
    if (!Init()) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_SYSWMEVENT) {
            FollowWindowManager(*e.syswm.msg);
            FollowScreen(*e.syswm.msg);
            FollowIconicState(*e.syswm.msg, handler);
            FollowManagersPlace(*e.syswm.msg, handler);
            NotePopupPress(*e.syswm.msg);
        } else if (FollowMinimize(e, handler)) {
            NoteKeyboardLeave(e);
            handler(&e);
        }
    }
    KeepUnmanaged(g_surfaces);
    KeepPopups(g_surfaces);
    GiveWayToOrdinary(g_surfaces);
    ReportRestacks(g_surfaces);
    ReportFocusLost();
    ReportKeyboardLeave(g_surfaces);
}

void WaitEvents(int milliseconds) {
    if (!Init()) {
        SDL_Delay(static_cast<Uint32>(std::max(0, milliseconds)));
        return;
    }
    SDL_WaitEventTimeout(nullptr, std::max(0, milliseconds));
}

}  // namespace platform::backend
