// Restacks of the root's children, whoever makes them (a window manager its frames, another client
// its windows or ours), seen from the root's events: the order they leave the root's children in
// tells a restack from a move with no round trip, however the neighbours moved before.
#include <X11/Xlib.h>

#include <algorithm>

#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

std::vector<::Window> g_stack;   // the root's children, from the bottom; empty while not known
unsigned long g_stackRead = 0;   // the request that read it: older events are in it already
bool g_restacked = false;
std::function<void(const std::vector<Surface*>&)> g_restackHook;

std::vector<::Window>::iterator Find(::Window w) { return std::find(g_stack.begin(), g_stack.end(), w); }

// `w` now lies directly over `under` (None: at the bottom); true when that is a restack. A window
// the stack does not know leaves it unknown until the next report reads it.
bool Restack(::Window w, ::Window under) {
    auto at = Find(w);
    if (at == g_stack.end()) {
        g_stack.clear();
        return true;
    }
    if ((at == g_stack.begin() ? None : *(at - 1)) == under) return false;
    g_stack.erase(at);
    if (under == None) {
        g_stack.insert(g_stack.begin(), w);
    } else if (auto over = Find(under); over != g_stack.end()) {
        g_stack.insert(over + 1, w);
    } else {
        g_stack.clear();
    }
    return true;
}

// A window put on top (made, or reparented to the root) or taken out of the stack.
void Add(::Window w) {
    if (!g_stack.empty() && Find(w) == g_stack.end()) g_stack.push_back(w);
}
void Remove(::Window w) {
    if (auto at = Find(w); at != g_stack.end()) g_stack.erase(at);
}

}  // namespace

void NoteRestack(const XEvent& e) {
    // The window's own ReparentNotify too: SDL takes one of the two with the unmap before them.
    if (e.type == ReparentNotify && SurfaceOfX11Window(e.xreparent.window)) g_restacked = true;
    if (e.xany.window != DefaultRootWindow(e.xany.display) || e.xany.serial < g_stackRead) return;
    switch (e.type) {
    case CreateNotify: Add(e.xcreatewindow.window); break;
    case DestroyNotify: Remove(e.xdestroywindow.window); break;
    case ReparentNotify:
        Remove(e.xreparent.window);
        if (e.xreparent.parent == e.xreparent.event) Add(e.xreparent.window);
        break;
    case MapNotify:  // SDL takes a window's own MapNotify as it shows it; the root's is left
        g_restacked = true;
        break;
    case ConfigureNotify:
        if (Restack(e.xconfigure.window, e.xconfigure.above)) g_restacked = true;
        break;
    case CirculateNotify:
        Remove(e.xcirculate.window);
        if (e.xcirculate.place == PlaceOnTop)
            Add(e.xcirculate.window);
        else if (!g_stack.empty())
            g_stack.insert(g_stack.begin(), e.xcirculate.window);
        g_restacked = true;
        break;
    default: break;
    }
}

void ReportRestacks(const std::vector<Surface*>& surfaces) {
    if (!g_restacked) return;
    g_restacked = false;
    std::vector<std::pair<size_t, Surface*>> levels;
    ::Display* d = nullptr;
    bool read = false;
    for (Surface* s : surfaces) {
        ::Window w = 0;
        if (s->foreignParent || !(SDL_GetWindowFlags(s->window) & SDL_WINDOW_SHOWN) || !X11Window(s->window, &d, &w))
            continue;
        if (!read) {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            g_stackRead = NextRequest(d);
            if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return;
            g_stack.assign(children, children + count);
            if (children) XFree(children);
            read = true;
        }
        const ::Window top = RootChildOf(d, w);
        const size_t level = static_cast<size_t>(Find(top) - g_stack.begin());
        if (!top || level == g_stack.size()) continue;
        levels.emplace_back(level, s);
    }
    std::sort(levels.begin(), levels.end());
    KeepOnTop(d, g_stack, levels);
    std::vector<Surface*> topFirst;
    for (auto at = levels.rbegin(); at != levels.rend(); ++at) topFirst.push_back(at->second);
    if (g_restackHook) g_restackHook(topFirst);
}

void SetRestackHook(std::function<void(const std::vector<Surface*>& topFirst)> hook) { g_restackHook = std::move(hook); }

}  // namespace platform::backend
