// CreateWindowExA and DestroyWindow, with the messages Windows sends around them.
#include <algorithm>
#include <cstdio>

#include "backend/backend.h"
#include "kernel/termination.h"
#include "platform/winbase.h"
#include "user/composite.h"
#include "user/foreign.h"
#include "user/nonclient.h"
#include "user/popup.h"
#include "user/queue.h"
#include "user/window_surface.h"

using namespace platform;
using namespace platform::user;

namespace platform::user {
// Called on every creation, before the window is made.
void InstallBackendHooks();
// Example: set to 2, the first top-level creation goes ahead, the second is refused and the hook
// is then off.
int g_topLevelCreationsToFailure = 0;  // test hook: countdown to the refused creation, 0 = off
}

namespace {

// The test hook's refusal, decided before anything of the window exists.
bool RefusedByTest(DWORD style) {
    // Child windows never count down.
    if (g_topLevelCreationsToFailure <= 0 || (style & WS_CHILD)) return false;
    if (--g_topLevelCreationsToFailure > 0) return false;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return true;
}

// Windows of other programs: not ours, numbered like an X11 window id.
bool IsForeignHandle(HWND handle) {
    // True only for a handle that is not one of our windows and names an existing foreign window.
    return handle && !FromHandle(handle) && ForeignWindowExists(reinterpret_cast<uintptr_t>(handle));
}

void DestroyTree(Window* w);

void DestroyChildren(Window* w) {
    // A copy, because DestroyTree unlinks each child from w->children while this loop runs.
    auto children = w->children;
    for (Window* c : children)
        if (FromHandle(Handle(c))) DestroyTree(c);
}

void DestroyTree(Window* w) {
    // Set first so that a DestroyWindow from inside a handler returns TRUE without starting over.
    w->destroying = true;
    if (GetCapture() == Handle(w)) ReleaseCapture();
    Send(w, WM_DESTROY, 0, 0);
    DestroyChildren(w);
    // WM_DESTROY goes out before the children go and WM_NCDESTROY after them; ForgetWindow comes
    // next, so the handle resolves until then.
    Send(w, WM_NCDESTROY, 0, 0);
    ForgetWindow(w);
    if (w->surface) {
        NotifySurface(w, static_cast<int>(SurfaceEvent::Destroyed));
        // The texture is released while the surface still exists, because releasing it makes the
        // surface current.
        ReleaseCanvasTexture(w);
        backend::DestroySurface(w->surface);
        w->surface = nullptr;
    }
    if (w->systemMenu) DestroyMenu(w->systemMenu);
    Window* parent = w->parent;
    Unlink(w);
    // The parent is invalidated only if it still exists.
    if (parent && FromHandle(Handle(parent))) InvalidateAll(parent, true);
}

// CreateWindowExA, and for a pop-up (`popupAnchor` set) with a pop-up surface.
HWND Create(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
            HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param, const RECT* popupAnchor) {
    const WNDCLASSA* cls = FindClass(className);
    // An unregistered class gives null.
    if (!cls) return nullptr;
    Window* parent = FromHandle(parentHandle);
    unsigned long foreign = 0;
    if (style & WS_CHILD) {
        // A child without a parent of ours must name a foreign window; any other handle gives
        // null.
        if (!parent) {
            // A child of another program's window (the preview): a surface inside that window.
            if (!IsForeignHandle(parentHandle)) return nullptr;
            foreign = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parentHandle));
        }
    }
    if (RefusedByTest(style)) return nullptr;
    // CW_USEDEFAULT in x sets both x and y to 100, and in width sets 640 by 480 whatever the
    // height is.
    if (x == CW_USEDEFAULT) x = y = 100;
    if (width == CW_USEDEFAULT) width = 640, height = 480;

    backend::Init();
    InstallBackendHooks();
    Window* w = NewWindow();
    w->cls = *cls;
    w->className = cls->lpszClassName;
    w->cls.lpszClassName = w->className.c_str();
    w->proc = cls->lpfnWndProc;
    // WS_VISIBLE is masked here and applied at the end through ShowWindow, after WM_CREATE.
    w->style = style & ~WS_VISIBLE;
    w->enabled = !(style & WS_DISABLED);
    w->exStyle = exStyle;
    w->text = windowName ? windowName : "";
    w->instance = instance;
    w->icon = cls->hIcon;
    // cbWndExtra is rounded up to whole LONG_PTR slots plus three more: 10 bytes with an 8-byte
    // LONG_PTR give 2+3 = 5 slots, and a negative value gives 3.
    w->extra.assign((std::max(0, cls->cbWndExtra) + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR) + 3, 0);
    w->topmost = (exStyle & WS_EX_TOPMOST) != 0;
    if (parent && (style & WS_CHILD)) {
        w->parent = parent;
        // For a child, the menu argument carries the control id.
        w->id = reinterpret_cast<LONG_PTR>(menu);
        parent->children.insert(parent->children.begin(), w);
        w->rect = RECT{x, y, x + width, y + height};
    } else {
        if (foreign) {
            int fw = 0, fh = 0;
            ForeignWindowSize(foreign, &fw, &fh);
            w->foreignParent = foreign;
            w->rect = RECT{0, 0, fw, fh};
            // Without X11 (a test stand-in for the foreign window) the child gets a drawable of its own.
            w->surface = backend::CreateForeignSurface(foreign);
            if (!w->surface) w->surface = backend::CreateSurface(w->rect, false);
        } else {
            // An owned window's owner is the top-level window of the given parent.
            if (Window* owner = FromHandle(parentHandle)) w->owner = TopLevelOf(owner);
            w->rect = RECT{x, y, x + width, y + height};
            w->popup = popupAnchor != nullptr;
            w->surface = w->popup ? backend::CreatePopupSurface(w->rect, w->owner ? w->owner->surface : nullptr, *popupAnchor)
                                  : backend::CreateSurface(w->rect, false);
            if (w->owner && !w->popup) backend::SetSurfaceOwner(w->surface, w->owner->surface);
            // Fixed size when the window has a caption but no thick frame.
            backend::SetSurfaceFixedSize(w->surface, HasCaption(style) && !(style & WS_THICKFRAME));
        }
        // The canvas covers the whole window rectangle, non-client part included.
        w->canvas.Resize(w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
        UpdateSurfaceIcon(w);
        backend::SetSurfaceTitle(w->surface, w->text);
        RegisterTopLevel(w);
        platform::kernel::DeferTermination();  // a signal now closes the main window
    }

    // Filled in the struct's field order, so height comes before width and y before x.
    CREATESTRUCTA cs{param, instance, menu, parentHandle, height, width, y, x, static_cast<LONG>(style),
                     windowName, className, exStyle};
    HWND handle = Handle(w);
    // Only a sizeable top-level window asks for its limits, and the minimum track size becomes the
    // surface's minimum.
    if (!w->parent && (style & WS_THICKFRAME)) {
        MINMAXINFO mmi{};
        Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        if (FromHandle(handle)) backend::SetSurfaceSizeable(w->surface, true, mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y);
    }
    // After each send a handler may have destroyed the window; creation then returns null without
    // touching w again.
    if (!FromHandle(handle)) return nullptr;
    // WM_NCCREATE returning 0 aborts, and the window is destroyed.
    if (!Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(handle);
        return nullptr;
    }
    NCCALCSIZE_PARAMS ncp{};
    ncp.rgrc[0] = w->rect;
    Send(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&ncp));
    // WM_CREATE returning -1 aborts as well.
    if (!FromHandle(handle) || Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (FromHandle(handle)) DestroyWindow(handle);
        return nullptr;
    }
    if (!FromHandle(handle)) return nullptr;
    RECT client = ClientInWindow(w);
    Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
    // A child reports its top-left in parent coordinates, and a top-level window reports its
    // client origin on screen.
    RECT cs2 = w->parent ? RECT{w->rect.left, w->rect.top, 0, 0} : ClientScreenRect(w);
    if (FromHandle(handle)) Send(w, WM_MOVE, 0, MAKELPARAM(cs2.left, cs2.top));
    if (!FromHandle(handle)) return nullptr;
    if (style & WS_VISIBLE) {
        ShowWindow(handle, (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
        if (!FromHandle(handle)) return nullptr;
    }
    return handle;
}

}  // namespace

namespace platform::user {

HWND CreatePopup(DWORD exStyle, LPCSTR className, DWORD style, const RECT& r, const RECT& anchor, HWND owner) {
    // A pop-up needs an existing owner and cannot be a child.
    if (!FromHandle(owner) || (style & WS_CHILD)) return nullptr;
    return Create(exStyle, className, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, owner, nullptr,
                  nullptr, nullptr, &anchor);
}

}  // namespace platform::user

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param) {
    return Create(exStyle, className, windowName, style, x, y, width, height, parentHandle, menu, instance, param, nullptr);
}

BOOL DestroyWindow(HWND handle) {
    Window* w = FromHandle(handle);
    // FALSE for an unknown handle; a window already being destroyed gives TRUE without a second
    // pass.
    if (!w || w->destroying) return w ? TRUE : FALSE;
    w->destroying = true;
    // Owned windows go first, each with its own WM_DESTROY.
    std::vector<Window*> owned;
    // Collected first, because destroying them changes the list of top-level windows.
    for (Window* t : TopLevelWindows())
        if (t->owner == w) owned.push_back(t);
    for (Window* o : owned)
        if (FromHandle(Handle(o))) DestroyWindow(Handle(o));
    if (w->visible) {
        w->visible = false;
        if (w->surface) backend::ShowSurface(w->surface, false);
    }
    // Read before DestroyTree, which removes the window.
    bool wasActive = ActiveWindowRef() == w;
    DestroyTree(w);
    // Activation passes to the first remaining top-level window that is visible, not minimized and
    // not being destroyed.
    if (wasActive)
        for (Window* t : TopLevelWindows())
            if (t->visible && !t->minimized && !t->destroying) {
                ActivateWindow(t);
                break;
            }
    // Runs once the window, its tree and its owned windows have been destroyed.
    CollectDestroyed();
    return TRUE;
}
