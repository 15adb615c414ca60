// Classes, window creation and destruction, positions, styles and the window tree.
#include "user/window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "user/foreign.h"
#include "user/nonclient.h"
#include "user/queue.h"
#include "user/window_surface.h"

namespace platform::user {
namespace {

// Keeps the registry of window classes and the tree of live windows. A set of live pointers
// validates every handle, the top-level list holds the z-order, with topmost windows first and
// owned windows above their owners, and destroyed windows are parked until no window procedure is
// on the stack. Send counts its nesting so that CollectDestroyed frees them only at depth zero,
// and callers check FromHandle again after each send, since a procedure may destroy its own
// window. SetPosition runs the WM_WINDOWPOSCHANGING/CHANGED exchange and applies geometry, z-order
// and visibility, while Activate moves the active and focus windows and mirrors them to the
// backend.
struct Class {
    WNDCLASSA wc;
    std::string name;
};
// A function-local static, so the map exists before the first registration; its keys come from
// ClassKey.
std::map<std::string, Class>& Classes() {
    static std::map<std::string, Class> classes;
    return classes;
}

// The only test of whether a Window* is still a window; FromHandle relies on it.
std::set<Window*> g_live;
std::vector<Window*> g_topLevel;       // z-order, top first
std::vector<Window*> g_created;        // creation order of top-level windows
std::vector<Window*> g_graveyard;      // destroyed, freed once no call can still hold them
Window* g_active = nullptr;
Window* g_focus = nullptr;
// Keyed by the token AddListener returned; tokens only grow, so the map calls listeners in the
// order they were added.
std::map<int, std::function<void(HWND, SurfaceEvent)>> g_listeners;
int g_nextListener = 1;

std::string Lower(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return out;
}

// Names are case-insensitive; an integer atom gets a key of '#' and its number, e.g. "#5" for atom
// 5.
std::string ClassKey(LPCSTR name) {
    if (IS_INTRESOURCE(name)) {
        std::string key(1, '#');
        key += std::to_string(reinterpret_cast<uintptr_t>(name));
        return key;
    }
    return Lower(name);
}

// The walk starts at w's owner, so a window never counts as owning itself.
bool OwnedBy(const Window* w, const Window* owner) {
    for (w = w->owner; w; w = w->owner)
        if (w == owner) return true;
    return false;
}

// The windows a topmost window owns are topmost with it.
bool Topmost(const Window* w) {
    for (; w; w = w->owner)
        if (w->topmost) return true;
    return false;
}

// To the top of its band (topmost or not) with the windows it owns there, which stay above it in
// their order: an owned window is never below its owner.
void Restack(Window* w) {
    // Example: with B owned by A and C owned by B, all in one band, restacking A collects B and C
    // in their current z-order and then A, so A lands directly under them.
    std::vector<Window*> group;
    for (Window* t : g_topLevel)
        if (OwnedBy(t, w) && Topmost(t) == Topmost(w)) group.push_back(t);
    group.push_back(w);
    // The whole group is taken out and put back together, keeping its relative order.
    std::erase_if(g_topLevel, [&](Window* t) { return std::find(group.begin(), group.end(), t) != group.end(); });
    auto at = g_topLevel.begin();
    // A non-topmost group goes just below the last topmost window; a topmost group goes to the
    // very front.
    if (!Topmost(w))
        while (at != g_topLevel.end() && Topmost(*at)) ++at;
    g_topLevel.insert(at, group.begin(), group.end());
}

RECT SizeOf(const RECT& r, int cx, int cy) { return RECT{r.left, r.top, r.left + cx, r.top + cy}; }

void ApplyGeometry(Window* w, const RECT& r, bool frameChanged) {
    // Only sizes are compared, so a pure move neither redraws the frame nor invalidates the client
    // area.
    bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) || (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    w->rect = r;
    Window* top = TopLevelOf(w);
    if (w == top) {
        w->canvas.Resize(r.right - r.left, r.bottom - r.top);
        // A surface inside a foreign parent is placed at the origin with the window's size rather
        // than at its screen position.
        if (w->surface) backend::SetSurfaceRect(w->surface, w->foreignParent ? RECT{0, 0, r.right - r.left, r.bottom - r.top} : r);
        FollowCoveredMonitor(w);
        if (frameChanged) FollowSizingFrame(w);
    }
    if (sized || frameChanged) {
        RedrawFrame(w);
        InvalidateAll(w, true);
    }
    // The parent repaints after any change, because the area the child left is exposed even by a
    // move.
    if (w->parent) InvalidateAll(w->parent, true);
}

void Activate(Window* w) {
    // g_active is set before any message goes out, so the handlers already see the new active
    // window.
    if (w == g_active) return;
    Window* old = g_active;
    g_active = w;
    // The old window may already be destroyed; it then hears no deactivation.
    if (old && g_live.count(old)) {
        Send(old, WM_NCACTIVATE, FALSE, 0);
        Send(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(Handle(w)));
    }
    if (w) {
        Send(w, WM_NCACTIVATE, TRUE, 0);
        Send(w, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(Handle(old)));
        // g_active is checked again because a WM_ACTIVATE handler may activate another window;
        // focus moves into w only when it is not already inside w.
        if (g_active == w && (!g_focus || TopLevelOf(g_focus) != w)) SetFocus(Handle(w));
        // The active window has the keyboard of the desktop too, whatever had it last; a window
        // manager may raise it for that.
        if (g_active == w && g_live.count(w) && w->surface && w->visible) {
            backend::FocusSurface(w->surface);
            RaiseOwnedWindows(w);
        }
    }
}

}  // namespace

Window* FromHandle(HWND handle) {
    auto* w = reinterpret_cast<Window*>(handle);
    // Any pointer, dangling or foreign, is accepted only when it is in the live set, so a stale
    // handle gives null rather than a freed object.
    return g_live.count(w) ? w : nullptr;
}

const std::vector<Window*>& TopLevelWindows() { return g_topLevel; }

Window* TopLevelOf(Window* w) {
    while (w && w->parent) w = w->parent;
    return w;
}

Window* MainWindow() {
    // The earliest created top-level window that is still alive and not being destroyed; once it
    // dies, the next one stands for the program.
    for (Window* w : g_created)
        if (g_live.count(w) && !w->destroying) return w;
    return nullptr;
}

bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// Thick frame beats dialog frame, which beats border. Example: WS_THICKFRAME with WS_EX_CLIENTEDGE
// gives kSizingFrame + 2 on each side, plus kCaptionHeight on top when both caption bits are set.
RECT FrameInsets(DWORD style, DWORD exStyle) {
    int f = 0;
    if (style & WS_THICKFRAME)
        f = kSizingFrame;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        f = kFixedFrame;
    else if (style & WS_BORDER)
        f = kBorder;
    if (exStyle & WS_EX_CLIENTEDGE) f += 2;
    else if (exStyle & WS_EX_STATICEDGE) f += 1;
    int caption = HasCaption(style) ? kCaptionHeight : 0;
    return RECT{f, f + caption, f, f};
}

RECT OwnFrameInsets(const Window* w) {
    // A top-level window whose surface the backend decorates draws no frame, so its client area
    // fills its whole rectangle.
    if (!w->parent && backend::SurfaceDecorated(w->surface)) return RECT{};
    return FrameInsets(w->style, w->exStyle);
}

RECT ClientInWindow(const Window* w) {
    RECT in = OwnFrameInsets(w);
    RECT r{in.left, in.top, (w->rect.right - w->rect.left) - in.right, (w->rect.bottom - w->rect.top) - in.bottom};
    // Clamped so a window smaller than its frame gets an empty client area rather than an inverted
    // one.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

POINT OffsetInTopLevel(const Window* w) {
    POINT p{0, 0};
    // Each step adds the window's place in its parent's client area and that client area's offset
    // in the parent; e.g. a child at (5,5) in a parent with insets (3,26) sits at (8,31) in the
    // parent.
    while (w->parent) {
        RECT pc = ClientInWindow(w->parent);
        p.x += w->rect.left + pc.left;
        p.y += w->rect.top + pc.top;
        w = w->parent;
    }
    return p;
}

RECT ScreenRect(const Window* w) {
    // A top-level rectangle is already in screen coordinates.
    if (!w->parent) return w->rect;
    POINT o = OffsetInTopLevel(w);
    const Window* top = w;
    while (top->parent) top = top->parent;
    return RECT{top->rect.left + o.x, top->rect.top + o.y, top->rect.left + o.x + (w->rect.right - w->rect.left),
                top->rect.top + o.y + (w->rect.bottom - w->rect.top)};
}

RECT ClientScreenRect(const Window* w) {
    RECT s = ScreenRect(w), c = ClientInWindow(w);
    return RECT{s.left + c.left, s.top + c.top, s.left + c.right, s.top + c.bottom};
}

namespace {
int g_sendDepth = 0;
}

void CollectDestroyed();

LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    // Nothing is sent to a null window or one without a procedure; 0 is returned.
    if (!w || !w->proc) return 0;
    // The depth counter lets CollectDestroyed wait until the outermost procedure call has
    // returned.
    ++g_sendDepth;
    LRESULT r = w->proc(Handle(w), message, wParam, lParam);
    --g_sendDepth;
    CollectDestroyed();
    return r;
}

void CollectDestroyed() {
    if (g_sendDepth > 0) return;  // a window procedure further up may still hold one
    for (Window* dead : g_graveyard) delete dead;
    g_graveyard.clear();
}

LRESULT SendIfAlive(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, LRESULT dead) {
    Window* w = FromHandle(handle);
    return w ? Send(w, message, wParam, lParam) : dead;
}

void NotifySurface(Window* w, int event) {
    auto listeners = g_listeners;  // a listener may remove itself
    for (auto& [token, listener] : listeners) listener(Handle(w), static_cast<SurfaceEvent>(event));
}

// Moves, sizes, restacks, shows or hides through WM_WINDOWPOSCHANGING/CHANGED.
BOOL SetPosition(Window* w, HWND after, int x, int y, int cx, int cy, UINT flags) {
    RECT cur = w->rect;
    WINDOWPOS wp{Handle(w), after, x, y, cx, cy, flags};
    // A flag that forbids a change fills the WINDOWPOS with the current value, so the handler sees
    // the real rectangle.
    if (flags & SWP_NOMOVE) wp.x = cur.left, wp.y = cur.top;
    if (flags & SWP_NOSIZE) wp.cx = cur.right - cur.left, wp.cy = cur.bottom - cur.top;
    if (!(flags & SWP_NOSENDCHANGING)) Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    // The WM_WINDOWPOSCHANGING handler may have destroyed the window.
    if (!FromHandle(Handle(w))) return FALSE;
    // The handler's rectangle wins; the caller's flags still say what may change.
    RECT next = cur;
    // A move keeps the current size and a resize keeps the new position; negative sizes clamp to
    // zero.
    if (!(flags & SWP_NOMOVE)) next = RECT{wp.x, wp.y, wp.x + (cur.right - cur.left), wp.y + (cur.bottom - cur.top)};
    if (!(flags & SWP_NOSIZE)) next = SizeOf(next, std::max(0, wp.cx), std::max(0, wp.cy));
    // The client size before the change decides later whether WM_WINDOWPOSCHANGED reports a size.
    RECT oldClient = ClientInWindow(w);
    if (flags & SWP_FRAMECHANGED) {
        NCCALCSIZE_PARAMS params{};
        params.rgrc[0] = next;
        // With SWP_FRAMECHANGED the procedure hears WM_NCCALCSIZE with the proposed rectangle
        // before it is applied.
        Send(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params));
    }
    ApplyGeometry(w, next, (flags & SWP_FRAMECHANGED) != 0);
    // Only top-level windows are in the z-order list; HWND_TOPMOST and HWND_NOTOPMOST change the
    // band, and any other value still brings the window to the top of its band.
    if (!w->parent && !(flags & SWP_NOZORDER)) {
        if (after == HWND_TOPMOST) w->topmost = true;
        if (after == HWND_NOTOPMOST) w->topmost = false;
        Restack(w);
        if (w->surface) backend::RaiseSurface(w->surface, w->topmost);
        RaiseOwnedWindows(w);
    }
    if (flags & SWP_SHOWWINDOW) {
        w->visible = true;
        w->style |= WS_VISIBLE;
        if (w->surface && !w->minimized) backend::ShowSurface(w->surface, true);
        InvalidateAll(w, true);
        RedrawFrame(w);
    }
    if (flags & SWP_HIDEWINDOW) {
        w->visible = false;
        w->style &= ~WS_VISIBLE;
        if (w->surface) backend::ShowSurface(w->surface, false);
        if (w->parent) InvalidateAll(w->parent, true);
    }
    // Shown and activated before it hears it was shown, as on Windows.
    if ((flags & SWP_SHOWWINDOW) && !(flags & SWP_NOACTIVATE) && !w->parent && !w->minimized) Activate(w);
    // Activation sends messages that may destroy the window.
    if (!FromHandle(Handle(w))) return FALSE;
    RECT newClient = ClientInWindow(w);
    WINDOWPOS done{Handle(w), after, w->rect.left, w->rect.top, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top, flags};
    // SWP_NOMOVE is added when the position did not change, unless the frame changed.
    if (cur.left == next.left && cur.top == next.top && !(flags & SWP_FRAMECHANGED)) done.flags |= SWP_NOMOVE;
    bool clientSized = (oldClient.right - oldClient.left) != (newClient.right - newClient.left) ||
                       (oldClient.bottom - oldClient.top) != (newClient.bottom - newClient.top);
    // The report follows the client size, not the caller's flags: a resize that leaves the client
    // area the same size reports SWP_NOSIZE.
    if (clientSized || (flags & SWP_FRAMECHANGED))
        done.flags &= ~SWP_NOSIZE;
    else
        done.flags |= SWP_NOSIZE;
    Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
    return TRUE;
}

void SetMinimized(Window* w, bool minimized) {
    // A call with the current state sends nothing.
    if (w->minimized == minimized) return;
    w->minimized = minimized;
    if (minimized)
        w->style |= WS_MINIMIZE;
    else
        w->style &= ~WS_MINIMIZE;
    // The window manager hides the surface it iconifies; restored by the program, it shows again.
    if (w->surface && !minimized) backend::ShowSurface(w->surface, w->visible);
    // DefWindowProc turns this into WM_SIZE with SIZE_MINIMIZED or SIZE_RESTORED.
    WINDOWPOS wp{Handle(w), nullptr, w->rect.left, w->rect.top, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED};
    Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!FromHandle(Handle(w))) return;
    // Only the CHANGED message clears SWP_NOSIZE, so only that one reports a size.
    wp.flags = SWP_NOZORDER | SWP_NOMOVE | SWP_FRAMECHANGED;
    Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (!FromHandle(Handle(w))) return;
    NotifySurface(w, static_cast<int>(minimized ? SurfaceEvent::Minimized : SurfaceEvent::Restored));
    if (!minimized) {
        RedrawFrame(w);
        InvalidateAll(w, true);
    }
}

Window* NewWindow() {
    auto* w = new Window;
    // The window is live at once, before any message can reach it.
    g_live.insert(w);
    return w;
}

// Removes w from every list and from the active and focus slots, then parks it; CollectDestroyed
// frees it later.
void Unlink(Window* w) {
    g_live.erase(w);
    g_topLevel.erase(std::remove(g_topLevel.begin(), g_topLevel.end(), w), g_topLevel.end());
    g_created.erase(std::remove(g_created.begin(), g_created.end(), w), g_created.end());
    if (w->parent) {
        auto& siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    }
    if (g_active == w) g_active = nullptr;
    if (g_focus == w) g_focus = nullptr;
    g_graveyard.push_back(w);
}

// Each put directly over the owner, the highest first, leaves them in their order over it.
void RaiseOwnedWindows(Window* owner) {
    for (Window* t : g_topLevel)
        if (OwnedBy(t, owner) && t->surface && t->visible && !t->minimized) backend::StackSurfaceOver(t->surface, owner->surface);
}

void FollowRestack(const std::vector<backend::Surface*>& topFirst) {
    // A window's level is its index in the reported order; a surface missing from the list gets
    // topFirst.size(), which counts as hidden.
    auto level = [&](const Window* w) { return std::find(topFirst.begin(), topFirst.end(), w->surface) - topFirst.begin(); };
    const auto hidden = static_cast<ptrdiff_t>(topFirst.size());
    for (Window* w : g_topLevel) {
        if (w->owner) continue;
        for (Window* t : g_topLevel)
            if (OwnedBy(t, w) && level(t) != hidden && level(t->owner) != hidden && level(t) > level(t->owner)) {
                RaiseOwnedWindows(w);
                break;
            }
    }
}

bool SurfaceTopmost(backend::Surface* surface) {
    for (Window* w : g_topLevel)
        if (w->surface == surface) return Topmost(w);
    return false;
}

void FollowKeyboardLoss(bool unclaimed) {
    Window* a = g_active;
    // Taken by someone else, the program loses its active window; unclaimed, the keyboard goes
    // back to the active window's surface when that window can take it.
    if (!unclaimed)
        Activate(nullptr);
    else if (a && g_live.count(a) && a->surface && a->visible && !a->minimized)
        backend::FocusSurface(a->surface);
}

void ActivatePopupOf(Window* owner) {
    for (Window* t : g_topLevel)
        if (OwnedBy(t, owner) && t->enabled && t->visible && !t->minimized && !(t->exStyle & WS_EX_NOACTIVATE)) {
            SetPosition(t, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            if (!FromHandle(Handle(t))) return;
            // If it is already active, only the backend keyboard focus is given back to it.
            if (g_active != t)
                Activate(t);
            else if (t->surface)
                backend::FocusSurface(t->surface);
            return;
        }
}

Window*& ActiveWindowRef() { return g_active; }
Window*& FocusWindowRef() { return g_focus; }
void ActivateWindow(Window* w) { Activate(w); }
void RegisterTopLevel(Window* w) {
    g_created.push_back(w);
    // A new top-level window goes to the top of its band.
    Restack(w);
}
const WNDCLASSA* FindClass(LPCSTR name) {
    auto it = Classes().find(ClassKey(name));
    return it == Classes().end() ? nullptr : &it->second.wc;
}
void RegisterLayerClass(LPCSTR name, WNDPROC proc, UINT style) {
    // Does nothing if a class of that name already exists, including one the program registered.
    if (FindClass(name)) return;
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
}
int AddListener(std::function<void(HWND, SurfaceEvent)> l) {
    g_listeners[g_nextListener] = std::move(l);
    return g_nextListener++;
}
void RemoveListener(int token) { g_listeners.erase(token); }

}  // namespace platform::user

using namespace platform::user;

ATOM RegisterClassA(const WNDCLASSA* wc) {
    // A class needs a name and a procedure; otherwise 0 is returned.
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    std::string key = ClassKey(wc->lpszClassName);
    if (Classes().count(key)) return 0;  // already registered: the first registration stays
    Class& c = Classes()[key];
    c.wc = *wc;
    // The record keeps its own copy of the name, so lpszClassName stays valid after the caller's
    // string is gone; an integer atom keeps its '#' key.
    c.name = IS_INTRESOURCE(wc->lpszClassName) ? key : wc->lpszClassName;
    c.wc.lpszClassName = c.name.c_str();
    // E.g. the third class registered gets 0xC003 when none was removed in between.
    return static_cast<ATOM>(0xC000 + Classes().size());
}

// Case-insensitive, like registration; the instance handle is ignored.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE) { return Classes().erase(ClassKey(className)) ? TRUE : FALSE; }

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* wc) {
    const WNDCLASSA* c = FindClass(className);
    // FALSE when the class is unknown or the output pointer is null.
    if (!c || !wc) return FALSE;
    *wc = *c;
    return TRUE;
}
