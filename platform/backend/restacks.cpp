// Restacks of the root's children, whoever makes them (a window manager its frames, another client
// its windows or ours), seen from the root's events: the order they leave the root's children in
// tells a restack from a move with no round trip, however the neighbours moved before.
#include <X11/Xlib.h>

#include <algorithm>
#include <utility>

#include "backend/connection.h"
#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

std::function<void(const std::vector<Surface*>&)> g_restackHook;

std::vector<::Window>::iterator Find(std::vector<::Window>& stack, ::Window w) { return std::find(stack.begin(), stack.end(), w); }

// `w` now lies directly over `under` (None: at the bottom); true when that is a restack. A window
// the stack does not know leaves it unknown until the next report reads it.
bool Restack(std::vector<::Window>& stack, ::Window w, ::Window under) {
    auto at = Find(stack, w);
    if (at == stack.end()) {
        stack.clear();
        return true;
    }
    if ((at == stack.begin() ? None : *(at - 1)) == under) return false;
    stack.erase(at);
    if (under == None) {
        stack.insert(stack.begin(), w);
    } else if (auto over = Find(stack, under); over != stack.end()) {
        stack.insert(over + 1, w);
    } else {
        stack.clear();
    }
    return true;
}

// A window put on top (made, or reparented to the root) or taken out of the stack.
void Add(std::vector<::Window>& stack, ::Window w) {
    if (!stack.empty() && Find(stack, w) == stack.end()) stack.push_back(w);
}
void Remove(std::vector<::Window>& stack, ::Window w) {
    if (auto at = Find(stack, w); at != stack.end()) stack.erase(at);
}

}  // namespace

void NoteRestack(const XEvent& e) {
    Connection& c = TheConnection();
    std::vector<::Window>& stack = c.stack;
    // The window's own ReparentNotify too: SDL takes one of the two with the unmap before them.
    if (e.type == ReparentNotify && SurfaceOfX11Window(e.xreparent.window)) c.restacked = true;
    if (e.xany.window != DefaultRootWindow(e.xany.display) || e.xany.serial < c.stackRead) return;
    switch (e.type) {
    case CreateNotify: Add(stack, e.xcreatewindow.window); break;
    case DestroyNotify: Remove(stack, e.xdestroywindow.window); break;
    case ReparentNotify:
        Remove(stack, e.xreparent.window);
        if (e.xreparent.parent == e.xreparent.event) Add(stack, e.xreparent.window);
        break;
    case MapNotify:  // SDL takes a window's own MapNotify as it shows it; the root's is left
        c.restacked = true;
        break;
    case ConfigureNotify:
        if (Restack(stack, e.xconfigure.window, e.xconfigure.above)) c.restacked = true;
        break;
    case CirculateNotify:
        Remove(stack, e.xcirculate.window);
        if (e.xcirculate.place == PlaceOnTop)
            Add(stack, e.xcirculate.window);
        else if (!stack.empty())
            stack.insert(stack.begin(), e.xcirculate.window);
        c.restacked = true;
        break;
    default: break;
    }
}

void ReportRestacks(const std::vector<Surface*>& surfaces) {
    Connection& c = TheConnection();
    if (!std::exchange(c.restacked, false)) return;
    std::vector<::Window>& stack = c.stack;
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
            c.stackRead = NextRequest(d);
            if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return;
            stack.assign(children, children + count);
            if (children) XFree(children);
            read = true;
        }
        const ::Window top = RootChildOf(d, w);
        const size_t level = static_cast<size_t>(Find(stack, top) - stack.begin());
        if (!top || level == stack.size()) continue;
        levels.emplace_back(level, s);
    }
    std::sort(levels.begin(), levels.end());
    KeepOnTop(d, stack, levels);
    std::vector<Surface*> topFirst;
    for (auto at = levels.rbegin(); at != levels.rend(); ++at) topFirst.push_back(at->second);
    if (g_restackHook) g_restackHook(topFirst);
}

void SetRestackHook(std::function<void(const std::vector<Surface*>& topFirst)> hook) { g_restackHook = std::move(hook); }

}  // namespace platform::backend
