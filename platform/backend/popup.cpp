// Pop-ups: menus and drop-down lists. On X11 no window manager sees them (override-redirect): one
// would frame a list with a title bar over the field it drops from, list a menu as a task of its
// own and hand it the focus, which the window it belongs to must keep. Shown, they hold the pointer
// and the keyboard, as menus on X11 do, so that the keys reach them wherever the focus goes and a
// press anywhere else dismisses them. On Wayland the compositor makes them its pop-ups (xdg_popup.cpp).
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <epoxy/egl.h>

#include <algorithm>
#include <utility>

#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

std::function<void(Surface*)> g_dismissedHook;
bool g_pressedElsewhere = false;

bool Shown(Surface* s) {
    return OnWayland(s->window) ? s->xdgPopup != nullptr : (SDL_GetWindowFlags(s->window) & SDL_WINDOW_SHOWN) != 0;
}

// SDL lets go of every grab of ours as the pointer comes into one of its windows, and of the
// keyboard as it leaves one, or as one is mapped or focused: a shown pop-up takes both again at
// each pump. The pointer is held on the root, so that a press in a window of ours is that window's
// as ever, and one elsewhere reaches the root, no window of SDL's, and NotePopupPress alone; held on
// a window of SDL's, the grab's own crossings into it would have SDL let go again at once.
void Grab(Surface* s) {
    ::Display* d = nullptr;
    ::Window w = 0;
    if (!X11Window(s->window, &d, &w)) return;
    XGrabPointer(d, DefaultRootWindow(d), True, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XGrabKeyboard(d, w, True, GrabModeAsync, GrabModeAsync, CurrentTime);
}

// Shown where the window system put it, against its owner's own area: the window system's place
// of a window is that of the frame a manager put it in (twm's, with a title bar above it). SDL
// hands the focus to a window it maps where it found no manager as the program started (one may
// have come since): the focus stays where it was, whatever manager runs.
void Map(Surface* s) {
    ::Display* d = nullptr;
    ::Window w = 0, ownerWindow = 0, child = 0;
    if (!X11Window(s->window, &d, &w)) return;
    Surface* owner = SurfaceOfWindow(SDL_GetWindowFromID(s->owner));
    int x = 0, y = 0;
    if (owner && X11Window(owner->window, &d, &ownerWindow) &&
        XTranslateCoordinates(d, ownerWindow, DefaultRootWindow(d), 0, 0, &x, &y, &child)) {
        const RECT placed = GetSurfaceRect(owner);
        XMoveWindow(d, w, static_cast<int>(s->rect.left + x - placed.left), static_cast<int>(s->rect.top + y - placed.top));
    }
    ::Window had = 0, now = 0;
    int revert = 0, nowRevert = 0;
    XGetInputFocus(d, &had, &revert);
    SDL_ShowWindow(s->window);
    XGetInputFocus(d, &now, &nowRevert);
    if (now == w && had != w) WithoutXErrors(d, [&] { XSetInputFocus(d, had, revert, CurrentTime); });
}

void LetGo(Surface* s) {
    ::Display* d = nullptr;
    ::Window w = 0;
    if (!X11Window(s->window, &d, &w)) return;
    XUngrabPointer(d, CurrentTime);
    XUngrabKeyboard(d, CurrentTime);
    XFlush(d);
}

}  // namespace

Surface* CreatePopupSurface(const RECT& screenRect, Surface* owner, const RECT& anchor) {
    Surface* s = CreateSurface(screenRect, false);
    if (!s) return nullptr;
    s->popup = true;
    s->anchor = anchor;
    SetSurfaceOwner(s, owner);
    s->owner = owner ? SDL_GetWindowID(owner->window) : 0;  // on X11 too, which it is shown against
    ::Display* d = nullptr;
    ::Window w = 0;
    if (X11Window(s->window, &d, &w)) {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        XChangeWindowAttributes(d, w, CWOverrideRedirect, &a);
        XFlush(d);
    }
    return s;
}

void SetPopupDismissedHook(std::function<void(Surface*)> hook) { g_dismissedHook = std::move(hook); }

bool ShowPopup(Surface* s, bool visible) {
    if (!s->popup) return false;
    if (visible == Shown(s)) return true;
    s->dismissed = false;
    if (OnWayland(s->window)) {
        // Made where it cannot be, it is dismissed at once, as the compositor would.
        if (!visible) EndXdgPopup(s);
        else if (!MakeXdgPopup(s, SurfaceOfWindow(SDL_GetWindowFromID(s->owner)))) s->dismissed = true;
        return true;
    }
    if (visible) {
        Map(s);
        Grab(s);
    } else {
        LetGo(s);
        SDL_HideWindow(s->window);
    }
    return true;
}

// SDL shows nothing of a window it made but did not map itself; the EGL surface it drew is current.
bool SwapPopup(Surface* s) {
    if (!s->popup || !OnWayland(s->window)) return false;
    if (s->xdgPopup) {
        eglSwapBuffers(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW));
        RepaintUnderXdgPopup(s);
    }
    return true;
}

void NotePopupPress(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) return;
    const XEvent& e = message.msg.x11.event;
    if (e.type == ButtonPress && e.xbutton.window == DefaultRootWindow(e.xbutton.display)) g_pressedElsewhere = true;
}

void KeepPopups(const std::vector<Surface*>& surfaces) {
    DispatchXdgPopups();
    const bool elsewhere = std::exchange(g_pressedElsewhere, false);
    std::vector<Surface*> dismissed;
    for (Surface* s : surfaces) {
        if (!s->popup) continue;
        if (s->dismissed || (elsewhere && Shown(s))) dismissed.push_back(s);
        else if (Shown(s)) Grab(s);
    }
    // The window system closes each one it hears of, which may take others with it.
    for (Surface* s : dismissed) {
        if (std::find(surfaces.begin(), surfaces.end(), s) == surfaces.end()) continue;
        s->dismissed = false;
        if (g_dismissedHook) g_dismissedHook(s);
    }
}

}  // namespace platform::backend
