// Update regions, WM_PAINT and WM_ERASEBKGND, window and screen DCs.
#include <algorithm>
#include <map>

#include "gdi/dc.h"
#include "user/composite.h"
#include "user/nonclient.h"

using namespace platform;
using namespace platform::user;

namespace {

struct WindowDC {
    Window* window;
    bool paint;  // from BeginPaint
};
std::map<HDC, WindowDC> g_windowDCs;

RECT ClientRectOf(const Window* w) {
    RECT c = ClientInWindow(w);
    return RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

}  // namespace

namespace platform::user {

HDC MakeWindowDC(Window* w, bool wholeWindow) {
    Window* top = TopLevelOf(w);
    POINT o = OffsetInTopLevel(w);
    RECT c = ClientInWindow(w);
    RECT area = wholeWindow ? RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)}
                            : RECT{o.x + c.left, o.y + c.top, o.x + c.right, o.y + c.bottom};
    // Inside every ancestor's client area.
    for (const Window* a = w->parent; a; a = a->parent) {
        POINT ao = OffsetInTopLevel(a);
        RECT ac = ClientInWindow(a);
        area = gdi::Intersection(area, RECT{ao.x + ac.left, ao.y + ac.top, ao.x + ac.right, ao.y + ac.bottom});
    }
    gdi::Region clip{area};
    for (Window* child : w->children) {
        if (!child->visible) continue;
        POINT co = OffsetInTopLevel(child);
        gdi::Subtract(clip, RECT{co.x, co.y, co.x + (child->rect.right - child->rect.left), co.y + (child->rect.bottom - child->rect.top)});
    }
    POINT origin = wholeWindow ? o : POINT{o.x + c.left, o.y + c.top};
    HDC dc = gdi::CreateCanvasDC(&top->canvas, origin, clip);
    g_windowDCs[dc] = WindowDC{w, false};
    return dc;
}

void FreeWindowDC(HDC dc) {
    g_windowDCs.erase(dc);
    gdi::FreeDC(dc);
}

}  // namespace platform::user

namespace {

bool PaintPending(const Window* w) {
    if (!w->update.empty()) return true;
    for (const Window* c : w->children)
        if (c->visible && PaintPending(c)) return true;
    return false;
}

// A paint of one of the window's own in progress (a DC from BeginPaint not yet ended).
bool Painting(const Window* top) {
    for (const auto& [dc, d] : g_windowDCs) {
        Window* w = FromHandle(Handle(d.window));
        if (d.paint && w && TopLevelOf(w) == top) return true;
    }
    return false;
}

// A window and its children appear together: the picture is shown once the last paint it waits
// for is done, not after each one, nor in the middle of one.
void Release(HDC dc) {
    auto it = g_windowDCs.find(dc);
    if (it == g_windowDCs.end()) return;
    Window* w = FromHandle(Handle(it->second.window));
    g_windowDCs.erase(it);
    gdi::FreeDC(dc);
    if (!w) return;
    Window* top = TopLevelOf(w);
    if (!PaintPending(top) && !Painting(top)) FlushCanvas(top);
}

}  // namespace

namespace platform::user {

void InvalidateAll(Window* w, bool erase) {
    RECT c = ClientRectOf(w);
    gdi::Add(w->update, c);
    if (erase) w->erasePending = true;
    for (Window* child : w->children) InvalidateAll(child, erase);
}

void RedrawFrame(Window* w) {
    if (!w->visible || w->minimized) return;
    RECT in = OwnFrameInsets(w);
    if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
    Window* top = TopLevelOf(w);
    bool clientDirty = top->canvas.dirty;
    DrawNonClient(w);
    // The frame alone does not need the client area shown again; it rides on the next present,
    // which a device that drew last and is paused (under the settings sheet) makes only when asked
    // to paint. Nothing else asks on Wayland, where the compositor keeps what a window showed.
    top->canvas.dirty = clientDirty;
    top->textureStale = true;
    top->framePending = true;
    if (top->deviceDrew) InvalidateAll(top, false);
}

void FlushCanvas(Window* top) {
    if (!top || !top->surface || !top->visible || top->minimized) return;
    if (top->canvas.dirty || (top->framePending && !top->deviceDrew)) PresentCanvas(top);
}

void FlushAllCanvases() {
    gdi::ShowScreenStrips();
    // A window about to paint shows its frame together with what it paints.
    auto windows = TopLevelWindows();
    for (Window* w : windows)
        if (!PaintPending(w)) FlushCanvas(w);
}

}  // namespace platform::user

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
    if (!handle) {
        // No window: every window repaints, over whatever was drawn on the screen.
        for (Window* w : TopLevelWindows()) InvalidateAll(w, erase != 0);
        gdi::ClearScreenStrips();
        return TRUE;
    }
    Window* w = FromHandle(handle);
    if (!w) return FALSE;
    if (!rect) {
        InvalidateAll(w, erase != 0);
        return TRUE;
    }
    gdi::Add(w->update, gdi::Intersection(*rect, ClientRectOf(w)));
    if (erase) w->erasePending = true;
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect) {
    Window* w = FromHandle(handle);
    if (!w) return FALSE;
    if (rect)
        gdi::Subtract(w->update, *rect);
    else
        w->update.clear();
    if (w->update.empty()) w->erasePending = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL) {
    Window* w = FromHandle(handle);
    if (!w) return FALSE;
    RECT b = gdi::Bounds(w->update);
    if (rect) *rect = b;
    return !gdi::Empty(b);
}

BOOL UpdateWindow(HWND handle) {
    Window* w = FromHandle(handle);
    if (!w) return FALSE;
    if (!w->update.empty() && w->visible && !w->minimized) Send(w, WM_PAINT, 0, 0);
    for (Window* c : std::vector<Window*>(FromHandle(handle) ? w->children : std::vector<Window*>{}))
        if (FromHandle(Handle(c))) UpdateWindow(Handle(c));
    return TRUE;
}

HDC BeginPaint(HWND handle, LPPAINTSTRUCT ps) {
    Window* w = FromHandle(handle);
    if (!w || !ps) return nullptr;
    HDC dc = MakeWindowDC(w, false);
    g_windowDCs[dc].paint = true;
    gdi::DC* d = gdi::FromHandle(dc);
    gdi::Region update = w->update;
    gdi::Offset(update, d->origin.x, d->origin.y);
    gdi::Region clip;
    for (const RECT& r : update)
        for (const RECT& c : d->clip)
            if (RECT i = gdi::Intersection(r, c); !gdi::Empty(i)) clip.push_back(i);
    d->clip = clip;
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    ps->rcPaint = gdi::Bounds(w->update);
    bool erase = w->erasePending;
    w->update.clear();
    w->erasePending = false;
    if (erase) ps->fErase = Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (!ps) return FALSE;
    Release(ps->hdc);
    return TRUE;
}

HDC GetDC(HWND handle) {
    if (!handle) return gdi::CreateScreenDC();
    Window* w = FromHandle(handle);
    return w ? MakeWindowDC(w, false) : nullptr;
}

HDC GetWindowDC(HWND handle) {
    if (!handle) return gdi::CreateScreenDC();
    Window* w = FromHandle(handle);
    return w ? MakeWindowDC(w, true) : nullptr;
}

int ReleaseDC(HWND, HDC dc) {
    if (g_windowDCs.count(dc)) {
        Release(dc);
        return 1;
    }
    if (gdi::FromHandle(dc) && gdi::FromHandle(dc)->screen) {
        gdi::FreeDC(dc);
        return 1;
    }
    return 0;
}
