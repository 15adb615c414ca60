// Window managers that place windows themselves: sway's X11 manager centres a floating window again
// at each move a client asks for, and says nothing of it (ICCCM has a manager answer a move it turns
// down). Seen once, such a manager is asked for no more moves, which it would only undo, and a press
// on a caption hands the move to it (EWMH's _NET_WM_MOVERESIZE, which SDL sends for a draggable
// press), as on Wayland the compositor takes it.
#include <X11/Xlib.h>

#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

// The EWMH manager (its check window) last seen answering a move or not, and which it was.
unsigned long g_seenManager = 0;
bool g_placesItself = false;

// Asked of a manager no move has shown yet: a window asked to stay where it is is answered by one
// that follows ICCCM, with the place unchanged, and left without a word by one that places windows
// itself. A manager that frames the window (sway's does not) is taken for one that follows ICCCM.
bool AskedPlacesItself(Surface* surface, ::Display* d, ::Window w) {
    if (InManagerFrame(surface)) return false;
    const RECT at = GetSurfaceRect(surface);
    NotePlaceAsked(surface);
    XMoveWindow(d, w, at.left, at.top);
    return !ManagerAnswered(surface, true);
}

// A window of ours it manages (not a foreign window's child, nor override-redirect: full screen, a
// pop-up, an outline), under the manager seen to place windows itself, which runs.
bool PlacedByManager(Surface* surface) {
    ::Display* d = nullptr;
    ::Window w = 0;
    XWindowAttributes a{};
    return g_placesItself && !surface->foreignParent && X11Window(surface->window, &d, &w) &&
           XGetWindowAttributes(d, w, &a) && !a.override_redirect && EwmhManager(d) == g_seenManager;
}

// SDL asks at each press of the left button on an X11 window; a manager is asked about at most once.
SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* at, void* surface) {
    auto* s = static_cast<Surface*>(surface);
    ::Display* d = nullptr;
    ::Window w = 0;
    XWindowAttributes a{};
    if (s->foreignParent || !PressMovesSurface(s, at->x, at->y) || !X11Window(s->window, &d, &w) ||
        !XGetWindowAttributes(d, w, &a) || a.override_redirect)
        return SDL_HITTEST_NORMAL;
    const unsigned long manager = EwmhManager(d);
    if (!manager) return SDL_HITTEST_NORMAL;
    if (manager != g_seenManager) {
        g_placesItself = AskedPlacesItself(s, d, w);
        g_seenManager = manager;
    }
    return g_placesItself ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

}  // namespace

void FollowUnansweredMove(Surface* surface, int x, int y) {
    ::Display* d = nullptr;
    ::Window w = 0;
    if (surface->unmanaged || surface->foreignParent || !(SDL_GetWindowFlags(surface->window) & SDL_WINDOW_SHOWN) ||
        !X11Window(surface->window, &d, &w))
        return;
    const RECT at = GetSurfaceRect(surface);
    if ((at.left == x && at.top == y) || ManagerAnswered(surface, false)) return;
    const unsigned long manager = EwmhManager(d);
    if (!manager) return;
    g_seenManager = manager;
    g_placesItself = true;
    SDL_Event moved = MovedEvent(surface, at);
    SDL_PushEvent(&moved);
}

bool KeptInPlaceByManager(Surface* surface, const RECT& now) {
    if (!PlacedByManager(surface)) return false;
    SDL_Event moved = MovedEvent(surface, now);
    SDL_PushEvent(&moved);
    return true;
}

void HandMovesToPlacingManager(Surface* surface) {
    ::Display* d = nullptr;
    ::Window w = 0;
    if (X11Window(surface->window, &d, &w)) SDL_SetWindowHitTest(surface->window, HitTest, surface);
}

}  // namespace platform::backend
