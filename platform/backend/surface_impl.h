#pragma once
// The surface record shared by the backend's files.
#include <SDL.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "backend/backend.h"

struct _XDisplay;
union _XEvent;
struct wl_proxy;
struct xdg_surface;
struct xdg_popup;

namespace platform::backend {

struct Surface {
    SDL_Window* window = nullptr;
    unsigned long foreignParent = 0;  // X11 window the surface was put into, 0 for top-level ones
    int presents = 0;
    int64_t shownRefresh = -1;  // when the refresh that showed the last paced present began (counter)
    int iconWidth = 0, iconHeight = 0;  // the icon last handed to the window manager, 0 for none
    bool overlay = false;  // mapped by hand, outside SDL and any window manager (overlay.cpp)
    // The SDL window id of the owner: on Wayland made the parent at each show; a pop-up's on X11 too.
    unsigned owner = 0;
    bool unmanaged = false;  // full screen: left alone by the window manager (window_manager.cpp)
    bool sizeTaken = false;  // bound or drawn into since its last swap: the GL driver may hold the size it had then
    // Unmanaged and shown: put back unframed, mapped and in place, with the keyboard, whenever a
    // window manager that is late lets it go, unmaps or moves it.
    bool held = false;
    bool grabbed = false;    // holds the keyboard
    uint32_t grabAgain = 0;  // when a grab another client kept from it is tried again (SDL ticks)
    RECT rect{};             // where it was last put on the screen
    unsigned long placeAsked = 0;  // X11: the request that last asked for it to be put there (geometry.cpp)
    bool yielded = false;    // Wayland, full screen: hidden by GiveWayToOrdinary, shown again by it
    bool fixedSize = false;  // the user cannot size it (SetSurfaceFixedSize)
    // Wayland: the compositor draws its frame (server-side decoration), as it last configured
    // through SDL's decoration object, which is held while the surface shows.
    bool decorated = false;
    bool decorationChanged = false;  // since the window system last asked (TakeDecorationChange)
    struct wl_proxy* decoration = nullptr;
    Uint32 iconifyBy = 0;    // Wayland: asked to minimize, and minimized if the keyboard leaves it before then (ticks)
    bool iconified = false;  // Wayland: reported minimized, and not yet back
    bool fullScreen = false;  // X11: in the full-screen state asked of an EWMH manager (ewmh_full_screen.cpp) ...
    RECT fullScreenOn{};      // ... over the monitor at this rectangle
    // Wayland: sized by the compositor (SetSurfaceSizeable), no smaller than this.
    bool sizeable = false;
    int leastWidth = 0, leastHeight = 0;
    int dragEdge = 0;  // the WMSZ_ edge a press handed the compositor to drag, until the pointer is back
    bool sizedByDrag = false;  // the compositor sizes it as the user drags (its last configure said so)
    // The size the compositor last proposed as it did, and whether the window system is still to answer it.
    int proposedWidth = 0, proposedHeight = 0;
    bool proposalWaits = false;
    // A pop-up (popup.cpp): the screen rectangle it opens from, and a dismissal by the desktop that
    // the window system hears of once the pump is done.
    bool popup = false;
    RECT anchor{};
    bool dismissed = false;
    xdg_surface* xdgSurface = nullptr;  // Wayland: the compositor's pop-up while shown (xdg_popup.cpp),
    xdg_popup* xdgPopup = nullptr;
    bool placed = false;                 // once the compositor has given it its place
};

// Creates the SDL window of a surface and makes sure the shared context exists.
Surface* NewSurface(SDL_Window* window);
// The surface of an SDL window; null for none.
Surface* SurfaceOfWindow(SDL_Window* window);
// The X11 display and window of an SDL window; false on another video driver.
bool X11Window(SDL_Window* window, _XDisplay** display, unsigned long* x11);
// True when the window is on SDL's Wayland driver.
bool OnWayland(SDL_Window* window);
// Makes the owner set by SetSurfaceOwner the parent of a shown Wayland surface.
void ParentToOwner(Surface* surface);
// Hides each full-screen Wayland surface while an ordinary one that neither owns it nor is owned
// by it is shown, and shows it again once none is (each pump; give_way.cpp).
void GiveWayToOrdinary(const std::vector<Surface*>& surfaces);
// On X11 asks an EWMH manager for the full-screen state over the monitor at `display`, or to end
// it (null: the surface goes back to its rectangle); nothing where no such manager runs, or for an
// unmanaged surface (ewmh_full_screen.cpp) ...
void SetManagerFullScreen(Surface* surface, const RECT* display);
// ... and asks again once the surface is shown: a manager takes the state away as it withdraws a
// window, and knows its monitor only once it manages it.
void TellFullScreenState(Surface* surface);
// Gives a surface that changes kind, shown or not (override-redirect or managed), the kind; while
// a manager that follows EWMH runs a shown one is made anew (window_kind.cpp) ...
void GiveKind(Surface* surface, bool overrideRedirect, bool shown);
// ... by RemakeSurfaceWindow: a new SDL window, hidden, like the surface's own (its rectangle,
// title, class and topmost state), the one drawn into from then on; the old one goes. False
// where none could be made (the old one stays).
bool RemakeSurfaceWindow(Surface* surface);
// ... which carries over to the new X window the icon and owner of the old one, and makes windows
// transient for the old one transient for the new.
void CarryOver(SDL_Window* old, SDL_Window* fresh, const std::vector<Surface*>& surfaces);
// Names the program's class to the window manager and makes the window nobody's transient.
void DescribeToWindowManager(SDL_Window* window);
// On Wayland lets the compositor move or size the surface on a press the drag hook claims
// (compositor_drag.cpp).
void HandDragsToCompositor(Surface* surface);
// On Wayland tells the compositor the size just set as the limits of a surface it does not size
// (size_limits.cpp) ...
void HoldToNewSize(Surface* surface);
// ... and the least size of one it sizes (SDL tells none as a window shows).
void TellLeastSize(Surface* surface);
// Notes each size the compositor proposes for a surface it sizes, as SDL reports it (compositor_size.cpp).
void WatchProposedSizes();
// Wraps SDL's listener of a toplevel as it adds it, to read the states of each configure
// (toplevel_states.cpp); returns the listener to add.
void (**FollowToplevelStates(void (**sdlListener)(void)))(void);
// Every surface, in the order they were made.
const std::vector<Surface*>& Surfaces();
// On Wayland, as a surface of a fixed size shows, tells its size as its limits before its first
// frame (fixed_size.cpp) ...
void HoldFixedSizeAsShown(Surface* surface);
// ... and asks again for the decoration SDL asked for, its own, waiting for the answer
// (decoration.cpp); nothing while SDL holds no decoration object for it.
void AskForOwnDecorationAgain(Surface* surface);
// SDL destroys the decoration object of a window it hides.
void ForgetDecoration(Surface* surface);
// Called by Present of the main surface with the drawn frame bound.
void CaptureIfDue(Surface* surface);
bool IsMainSurface(Surface* surface);
// Before a surface inside a foreign window is hidden or destroyed: when that window is gone, ours
// went with it, and SDL must not wait for it to unmap.
void ReleaseOrphanedWindow(Surface* surface);
// Puts a surface inside a foreign window back in its corner: SDL moves a window it sizes to where
// it last saw it on the screen, which for one inside another window is somewhere else.
void KeepInForeignCorner(Surface* surface);
// Sets the swap interval of the shared context (0 or 1); true when the swap itself then waits
// for the display's retrace.
bool SetSwapInterval(int interval);
// Waits, where this refresh of the surface's display has shown a frame already, for the next.
void WaitForRefresh(Surface* surface);
// Presents count again from zero (a capture asked for from now on).
void ResetPresentCounts();
// Maps or unmaps an overlay surface; false for other surfaces (SDL shows them).
bool ShowOverlay(Surface* surface, bool visible);
// Puts a surface directly over or under (Above, Below) another one, or the frame a window manager
// gave it; a framed surface's manager is asked to (ICCCM).
void StackNextTo(Surface* surface, Surface* other, int stackMode);
// Maps or unmaps an unmanaged surface; false for other surfaces (SDL shows them).
bool ShowUnmanaged(Surface* surface, bool visible);
// Notes what a window manager (or SDL) did to unmanaged surfaces (an SDL_SysWMmsg of PumpEvents) ...
void FollowWindowManager(const SDL_SysWMmsg& message);
// ... putting them back at once, and takes the keyboard again when that is due (each pump);
void KeepUnmanaged(const std::vector<Surface*>& surfaces);
// ... notes a restack of the root's children (restacks.cpp) ...
void NoteRestack(const _XEvent& event);
// ... and tells the window system of surfaces restacked (the restack hook), once the pump is done,
// having put a surface kept on top back there where no window manager keeps it; ...
void ReportRestacks(const std::vector<Surface*>& surfaces);
// Puts each topmost surface where no window manager keeps it on top back over another client's
// window that lies over it; `stack` holds the root's children from the bottom, `levels` where the
// shown surfaces lie in it (keep_on_top.cpp).
void KeepOnTop(_XDisplay* display, const std::vector<unsigned long>& stack,
               const std::vector<std::pair<size_t, Surface*>>& levels);
// Whether the window system holds the surface topmost (its topmost query; keep_on_top.cpp).
bool Topmost(Surface* surface);
// Where no window manager keeps windows above, says in the surface's _NET_WM_STATE whether it is
// topmost, as such a manager would (keep_on_top.cpp).
void SayKeptOnTop(Surface* surface);
// ... notes the focus leaving our windows (focus.cpp) ...
void NoteFocus(const _XEvent& event);
// ... and tells the window system where it went, when not to a window of ours (the focus-lost hook).
void ReportFocusLost();
// Tells the window system the keyboard has left the program's windows (the focus-lost hook).
void TellFocusLost(bool unclaimed);
// Notes the keyboard leaving a Wayland window of ours (keyboard_leave.cpp) ...
void NoteKeyboardLeave(const SDL_Event& event);
// ... and, once the pump is done, tells the window system when no window of ours has it.
void ReportKeyboardLeave(const std::vector<Surface*>& surfaces);
// True while a window manager that follows EWMH runs (managers.cpp) ...
bool EwmhManagerRuns(_XDisplay* display);
// ... whose check window this is (0 while none runs) ...
unsigned long EwmhManager(_XDisplay* display);
// ... and while any runs, one without EWMH (twm) too: the client that redirects the root's
// substructure (ICCCM).
bool AnyManagerRuns(_XDisplay* display);
// Runs X requests that may name a window gone meanwhile (another client's); true when none failed.
bool WithoutXErrors(_XDisplay* display, const std::function<void()>& requests);
// Puts a shown surface over the others, as a window manager allows, without asking for the
// keyboard (SDL_RaiseWindow has a manager activate it).
void StackSurfaceOnTop(Surface* surface);
// The surface whose X11 window this is; null for none.
Surface* SurfaceOfX11Window(unsigned long x11);
// The root's child that holds an X window: the window itself, or the frame a window manager put
// it in; 0 once it is gone (geometry.cpp).
unsigned long RootChildOf(_XDisplay* display, unsigned long x11);
// Before the surface is moved or sized: the window manager's answers come after this (geometry.cpp).
void NotePlaceAsked(Surface* surface);
// True when a ConfigureNotify of the surface's window or frame since is queued, unread, or with
// `wait` once one comes within 100 ms.
bool ManagerAnswered(Surface* surface, bool wait);
// An SDL_WINDOWEVENT_MOVED of the surface to `at`, as SDL tells of a move it sees.
SDL_Event MovedEvent(Surface* surface, const RECT& at);
// Hands the handler a MOVED event where a ConfigureNotify (an SDL_SysWMmsg of PumpEvents) since
// shows a window manager holding a surface elsewhere than it was last put, which SDL may not tell of.
void FollowManagersPlace(const SDL_SysWMmsg& message, const std::function<void(const void*)>& handler);
// True when a window manager put the surface in a frame of its own (geometry.cpp) ...
bool InManagerFrame(Surface* surface);
// ... which is asked to have its outer corner at (x, y), as GetSurfaceRect reads it back; the
// manager has answered when this returns, unless it gave no answer for 100 ms.
void MoveFrame(Surface* surface, int x, int y);
// After a move of a shown managed surface asked of an EWMH window manager: one it neither made nor
// answered shows a manager that places windows itself (placing_manager.cpp), and the window system
// is told where the surface is ...
void FollowUnansweredMove(Surface* surface, int x, int y);
// ... such a manager, while it runs, is asked for no move of a surface it manages (true: the window
// system is told the surface stays at `now`) ...
bool KeptInPlaceByManager(Surface* surface, const RECT& now);
// ... and a press that would start the window system's move loop hands the move to it (a manager
// no move has shown yet is asked once, at such a press).
void HandMovesToPlacingManager(Surface* surface);
// Whether the drag hook puts a press at (x, y) in the surface on its caption (compositor_drag.cpp).
bool PressMovesSurface(Surface* surface, int x, int y);
// Maps the window and leaves the keyboard focus where it was (focus.cpp).
void ShowWithoutFocus(SDL_Window* window);
// Hands the handler what an event tells of a minimize SDL does not report (minimize.cpp): on Wayland
// the keyboard taken from a surface just asked to minimize, and input reaching one reported
// minimized; false for SDL's MINIMIZED of an X11 surface the manager has not iconified.
bool FollowMinimize(const SDL_Event& event, const std::function<void(const void*)>& handler);
// ... and, among X11's events, the manager's iconifying a surface it has unmapped.
void FollowIconicState(const SDL_SysWMmsg& message, const std::function<void(const void*)>& handler);
// Maps or unmaps a pop-up, with the grabs it takes; false for other surfaces (popup.cpp).
bool ShowPopup(Surface* surface, bool visible);
// Shows what was drawn into a shown pop-up where SDL would not (Wayland); false for other surfaces.
bool SwapPopup(Surface* surface);
// Notes a press outside the program's windows, which dismisses its pop-ups (an SDL_SysWMmsg) ...
void NotePopupPress(const SDL_SysWMmsg& message);
// ... and, once the pump is done, takes the grabs again that SDL let go of, and tells the window
// system of the pop-ups dismissed.
void KeepPopups(const std::vector<Surface*>& surfaces);
// On Wayland, from the first surface on: the compositor's shell and the seat a pop-up's grab
// names (xdg_popup.cpp) ...
void WatchSeat(SDL_Window* window);
// ... the compositor's pop-up for a surface, placed against its anchor on its owner; false when
// it cannot be made (no owner shown) ...
bool MakeXdgPopup(Surface* surface, Surface* owner);
// ... and gone again.
void EndXdgPopup(Surface* surface);
// Hands the compositor's answers to the pop-ups (a placement, a dismissal) to their handlers (each pump).
void DispatchXdgPopups();
// Has the compositor repaint where the pop-up lies, as a change of its owner's: sway (1.7) leaves
// the changes of a pop-up unshown on an owner smaller than its tile and shown in the middle of it
// (the test window) until something else is repainted there.
void RepaintUnderXdgPopup(Surface* surface);
// A Wayland listener, as wl_proxy_add_listener takes it: SDL's on its pointer or keyboard comes
// back wrapped, to note each press a pop-up's grab may name; any other as it is.
using ListenerTable = void (**)(void);
ListenerTable WrapPressListener(wl_proxy* proxy, ListenerTable implementation);

}  // namespace platform::backend
