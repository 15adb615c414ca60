// Restacks of the root's children, whoever makes them (a window manager its frames, another client
// our windows), seen from the root: a restack of one that holds a shown surface of ours, or a
// surface framed, unframed or mapped, has the window system told once the pump is done.
#include <X11/Xlib.h>

#include <algorithm>
#include <map>

#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

// The sibling each lies over tells a restack from a move, with no round trip.
std::map<::Window, ::Window> g_siblingUnder;  // of each root child that holds a shown surface
bool g_restacked = false;
std::function<void(const std::vector<Surface*>&)> g_restackHook;

}  // namespace

void NoteRestack(const XEvent& e) {
    switch (e.type) {
    case ReparentNotify:
        if (SurfaceOfX11Window(e.xreparent.window)) g_restacked = true;
        break;
    case MapNotify:  // SDL takes a window's own MapNotify as it shows it; the root's is left
        if (SurfaceOfX11Window(e.xmap.window)) g_restacked = true;
        break;
    case ConfigureNotify:
        if (auto at = g_siblingUnder.find(e.xconfigure.window); e.xconfigure.event == DefaultRootWindow(e.xany.display) &&
                                                                 at != g_siblingUnder.end() && at->second != e.xconfigure.above)
            g_restacked = true;
        break;
    default: break;
    }
}

void ReportRestacks(const std::vector<Surface*>& surfaces) {
    if (!g_restacked) return;
    g_restacked = false;
    g_siblingUnder.clear();
    std::vector<::Window> stack;  // the root's children, from the bottom
    std::vector<std::pair<size_t, Surface*>> levels;
    for (Surface* s : surfaces) {
        ::Display* d = nullptr;
        ::Window w = 0;
        if (s->foreignParent || !(SDL_GetWindowFlags(s->window) & SDL_WINDOW_SHOWN) || !X11Window(s->window, &d, &w))
            continue;
        if (stack.empty()) {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return;
            stack.assign(children, children + count);
            if (children) XFree(children);
        }
        const ::Window top = RootChildOf(d, w);
        const size_t level = static_cast<size_t>(std::find(stack.begin(), stack.end(), top) - stack.begin());
        if (!top || level == stack.size()) continue;
        g_siblingUnder[top] = level ? stack[level - 1] : None;
        levels.emplace_back(level, s);
    }
    std::sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Surface*> topFirst;
    for (const auto& [level, s] : levels) topFirst.push_back(s);
    if (g_restackHook) g_restackHook(topFirst);
}

void SetRestackHook(std::function<void(const std::vector<Surface*>& topFirst)> hook) { g_restackHook = std::move(hook); }

}  // namespace platform::backend
