#pragma once
// SDL2 glue shared by the window system and Direct3D: the displays, the top-level drawables
// with their GL context, and the capture of shown frames. Internal to the platform layer.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace platform::backend {

struct DisplayMode {
    int width = 0, height = 0, refreshRate = 0;  // refresh 0 = unknown
};

// One display device and its monitor, real (SDL) or simulated (OCELIVA_DISPLAYS, test hooks).
struct Display {
    std::string deviceName;   // "\\.\DISPLAY1"
    std::string deviceString; // adapter description
    std::string monitorName;  // "\\.\DISPLAY1\Monitor0"; empty for an adapter without a monitor
    RECT rect{};              // position on the desktop and current size
    DisplayMode desktopMode;  // the mode the desktop runs at
    std::vector<DisplayMode> formerDesktops;  // the sizes its desktop had earlier in the run
    std::vector<DisplayMode> modes;
    bool attached = true;     // part of the desktop
    bool primary = false;
    bool mirroring = false;
    int sdlIndex = -1;        // SDL's display for a real one; -1 for a simulated one
};

// SDL video started once: the driver SDL_VIDEODRIVER asks for (false when it cannot start), or
// the user's display; a display that cannot be opened, or is lost, ends the program (status 1).
bool Init();

// The displays in adapter order; changes through SetDisplayMode, a test hook, or the X screen
// changing under the real ones (each then takes the place and desktop mode of its output).
const std::vector<Display>& Displays();
// Switches a display to one of its modes (its rect keeps its origin and takes the mode's size).
bool SetDisplayMode(int display, const DisplayMode& mode);
// Returns it to its desktop mode.
void RestoreDisplayMode(int display);
// Replaces the display set (test hooks); an empty set returns to the real or OCELIVA_DISPLAYS one.
void SetDisplays(std::vector<Display> displays);
// Called after the display set or a display's mode changed.
void SetDisplaysChangedHandler(std::function<void()> handler);

// A top-level drawable: an undecorated SDL window with an OpenGL 3.3 core drawable. Every
// surface renders through one GL context shared by the whole process.
struct Surface;
Surface* CreateSurface(const RECT& screenRect, bool visible);
// A hidden surface that, shown, lies above every window and takes neither the pointer, the
// buttons nor the keyboard focus (an ordinary hidden surface where X11 is not the driver; null
// on Wayland, where a window cannot be put at a point of the screen).
Surface* CreateOverlaySurface(const RECT& screenRect);
// A surface inside a foreign X11 window (by its id), sized to that window's client area;
// null when there is no X11 display or no such window.
Surface* CreateForeignSurface(unsigned long x11Window);
// Size of a foreign X11 window; false when it does not exist (or there is no X11).
bool GetForeignWindowSize(unsigned long x11Window, int* width, int* height);
void DestroySurface(Surface* surface);
void SetSurfaceRect(Surface* surface, const RECT& screenRect);
// True on Wayland, where the compositor sizes a surface the user may size, and where a window
// cannot place itself (a new rectangle keeps the place the compositor shows the surface at).
bool SurfaceSizedByCompositor(Surface* surface);
// A surface the user may size (a sizing frame), down to the least size: on Wayland the compositor
// sizes it then as the user drags, by an edge a press hands it (the drag hook) or by its own means,
// and the window system answers each size it proposes (TakeProposedSize); otherwise it keeps the
// size it is given.
void SetSurfaceSizeable(Surface* surface, bool sizeable, int leastWidth, int leastHeight);
// The size the compositor last proposed for a surface it sizes as the user drags, not yet
// answered, with the edge dragged (a WMSZ_ value; 0 where the compositor did not say); false when
// none waits. The window system answers with the rectangle the window takes (SetSurfaceRect),
// which the compositor shows with the edge across from the one dragged in place.
bool TakeProposedSize(Surface* surface, int* width, int* height, int* edge);
// Where the surface is now, in the terms SetSurfaceRect takes: the place of any frame a window
// manager put it in (0, 0 in a foreign window), and the surface's own size.
RECT GetSurfaceRect(Surface* surface);
void ShowSurface(Surface* surface, bool visible);
// Asks the window manager or compositor to iconify the surface, which shows until it does. The
// window system hears that it did, and of the surface restored, as SDL's MINIMIZED and RESTORED:
// on X11 once the manager has made it iconic, on Wayland once the compositor has taken the keyboard
// from it; one left on the screen (a manager or compositor that does not iconify, or none at all)
// is not minimized. True where nothing would tell (SDL's other drivers): it counts as iconified.
bool MinimizeSurface(Surface* surface);
// Puts the surface over the others; `topmost` asks a window manager that keeps windows above (EWMH)
// to keep it over other clients' windows.
void RaiseSurface(Surface* surface, bool topmost);
// Asked whether a surface is topmost (the window system's flag): where no window manager keeps
// windows above, a topmost one shown is put back on top when another client's window is raised
// over it.
void SetTopmostQuery(std::function<bool(Surface*)> topmost);
// Puts a shown surface directly over another (an owned window over its owner), as a window
// manager allows, without asking for the keyboard (SDL_RaiseWindow has a manager activate it).
void StackSurfaceOver(Surface* surface, Surface* below);
// Gives the surface the keyboard focus (the window system's active window has it), as the window
// manager allows: one without EWMH (twm) gives it itself, and only another surface of ours hands it
// on. A surface that is shown does not take it by itself.
void FocusSurface(Surface* surface);
void SetSurfaceCursorVisible(bool visible);
// The drawable's size in pixels.
void GetSurfaceSize(Surface* surface, int* width, int* height);
// The icon the window manager shows for the surface (top-left first, 0xAARRGGBB); a zero size
// takes it away.
void SetSurfaceIcon(Surface* surface, int width, int height, const std::vector<uint32_t>& argb);
// The window's name as task lists and window managers show it.
void SetSurfaceTitle(Surface* surface, const std::string& text);
// The surface stays with its owner (transient for it); null for a window of its own.
void SetSurfaceOwner(Surface* surface, Surface* owner);
// The full-screen state a compositor, or on X11 a window manager that follows EWMH, gives a surface
// over its whole display, the one at `display`; null makes it an ordinary window again. Elsewhere
// on X11 the surface is taken from the manager instead (SetSurfaceManaged).
void SetSurfaceFullScreen(Surface* surface, const RECT* display);
// True while the compositor draws the surface's frame and caption, so that the window draws none of
// its own: on Wayland where it configures server-side decorations for it (sway, for a window it
// tiles); never on X11, where our windows ask every manager for none.
bool SurfaceDecorated(Surface* surface);
// True once after the compositor turned the decoration of a surface the other way (sway, as a
// window floats or tiles again), so that the window draws its frame, or none, anew.
bool TakeDecorationChange(Surface* surface);
// A surface the user cannot size (a dialog): on Wayland it shows with its size as its least and
// most, and a tiling compositor floats it at that size. Before it is first shown.
void SetSurfaceFixedSize(Surface* surface, bool fixed);
// True where SetSurfaceFullScreen lays the surface over the desktop's panels: on Wayland, and on
// X11 while a manager that follows EWMH and offers the full-screen state runs.
bool ManagerShowsFullScreen(Surface* surface);
// A pop-up (a menu, a drop-down list) over `owner`, at `screenRect`, opening from `anchor` (the
// screen rectangle of the control it drops from; an empty one at the point a menu opens at). It
// never takes the keyboard focus; shown, it holds the pointer and the keyboard as a menu does, and
// the desktop may dismiss it (a press on another client's window), which the pop-up hook tells.
// On X11 no window manager frames, lists or focuses it; on Wayland the compositor places it against
// the anchor on its owner, flipped or slid where it does not fit, and moves it there (SDL's MOVED).
Surface* CreatePopupSurface(const RECT& screenRect, Surface* owner, const RECT& anchor);
// Called from PumpEvents for each shown pop-up the desktop dismissed.
void SetPopupDismissedHook(std::function<void(Surface*)> hook);
// False takes the surface from the window manager, which then neither frames, moves nor
// focuses it (a full-screen window on X11); true hands it back. Shown unmanaged, it holds the
// keyboard (tried again while another client holds it) and takes the focus from windows not ours;
// one the manager is late to let go of, or moves or unmaps as it does, is put back, mapped at its
// rectangle, as PumpEvents sees the manager done.
void SetSurfaceManaged(Surface* surface, bool managed);
bool SurfaceUnmanaged(Surface* surface);
// The size of the icon last set (test hooks); 0x0 for none.
void GetSurfaceIconSize(Surface* surface, int* width, int* height);
// The SDL window id of the surface (events name their window by it); 0 for null.
unsigned SurfaceWindowId(Surface* surface);
// The foreign window a surface lives in (0 for ordinary surfaces).
unsigned long SurfaceForeignParent(Surface* surface);

// Makes the shared context current on the surface. `owner` names who is about to draw (a
// device, the GDI compositor); the result is true when another owner drew last, so the caller
// knows the GL state it caches is no longer what the context holds.
bool MakeCurrent(Surface* surface, const void* owner);
// Shows what was drawn into the surface's default framebuffer. Interval 1 shows at most one frame a
// refresh: the swap waits for the retrace or, where it does not (a software renderer, no screen),
// Present waits for the next refresh of the surface's display (60 Hz when its rate is unknown).
// When this is the OCELIVA_CAPTURE_FRAME-th present of the main surface, the picture is first
// written to OCELIVA_CAPTURE as PNG.
void Present(Surface* surface, int interval);
// Runs inside every Present, with the context current on the surface, before the frame is
// captured and shown: the window system draws what it lays over the frame (frames, outlines).
void SetPresentHook(std::function<void(Surface*)> hook);
// On Wayland, where a window can neither place itself nor size itself from the pointer, asked at
// each press of the left button at (x, y) in a surface where it falls, as WM_NCHITTEST answers: on
// the caption (HTCAPTION) the compositor moves the window, on a sizing edge or corner (HTLEFT to
// HTBOTTOMRIGHT) it sizes it, and the press goes no further. So too on the caption under an X11
// window manager seen to place windows itself (sway's through Xwayland), which is then asked for no
// move of a window it manages. Elsewhere every press is the window system's.
void SetSurfaceDragHook(std::function<LRESULT(Surface*, int x, int y)> pressFallsOn);

// Called from PumpEvents after a shown surface was restacked, framed, unframed or mapped (by a
// window manager, another client or this program), with the shown surfaces as they lie on the
// screen, top first (X11).
void SetRestackHook(std::function<void(const std::vector<Surface*>& topFirst)> hook);
// Called from PumpEvents when the keyboard focus has left the program's windows: `unclaimed` (X11)
// when it went to nobody, or to the root, and no window manager runs to hand it to anyone (one
// that ended, a client that let go of it); otherwise another client, the manager or the compositor
// has it.
void SetFocusLostHook(std::function<void(bool unclaimed)> hook);

// Hands every pending SDL event to the handler (the window system turns them into messages).
void PumpEvents(const std::function<void(const void* sdlEvent)>& handler);
// Waits up to `milliseconds` for an SDL event (left queued for PumpEvents).
void WaitEvents(int milliseconds);

// Frame capture: the main surface is the first one made; its n-th present (counted from its
// creation, or from the SetCapture call) is captured.
// A handler (test hooks) receives the pixels instead of the PNG file being written.
using CaptureHandler = std::function<void(int width, int height, const std::vector<unsigned char>& rgba)>;
void SetCapture(const std::string& path, int frame, CaptureHandler handler);

// Writes top-down RGBA pixels as a PNG file (zlib); also used by tests that look at pictures.
bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);
// The same from rows asked for in order, top first: `row(y)` holds width * 4 bytes until the next call.
using PngRows = std::function<const unsigned char*(int y)>;
bool WritePngRows(const std::string& path, int width, int height, const PngRows& row);

}  // namespace platform::backend
