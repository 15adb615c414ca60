// Keeping a topmost surface on top where no window manager does: it goes back over another
// client's window, one ordinary enough to go under it (not a menu or other pop-up, which are
// override-redirect), that lies over it. Windows kept on top share the top: one that asks to be
// above (_NET_WM_STATE_ABOVE, as ours do then too) is left over ours.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <set>
#include <utility>

#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

std::function<bool(Surface*)> g_topmost;

// The atoms of a window's property of type ATOM; empty when it has none.
std::vector<Atom> AtomsOf(::Display* d, ::Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, rest = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> atoms;
    if (XGetWindowProperty(d, w, property, 0, 64, False, XA_ATOM, &type, &format, &items, &rest, &data) == Success &&
        data && type == XA_ATOM && format == 32)
        atoms.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + items);
    if (data) XFree(data);
    return atoms;
}

// The client's window a root child holds: the child itself, or the one a window manager framed in
// it, which carries WM_STATE (ICCCM); 0 for none.
::Window ClientIn(::Display* d, ::Window w, Atom wmState) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, rest = 0;
    unsigned char* data = nullptr;
    const bool client = XGetWindowProperty(d, w, wmState, 0, 0, False, AnyPropertyType, &type, &format, &items, &rest,
                                           &data) == Success && type != None;
    if (data) XFree(data);
    if (client) return w;
    ::Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
    for (unsigned i = count; i-- > 0 && !found;) found = ClientIn(d, children[i], wmState);
    if (children) XFree(children);
    return found;
}

bool AsksToBeAbove(::Display* d, ::Window rootChild) {
    const Atom wmState = XInternAtom(d, "WM_STATE", False);
    const ::Window client = ClientIn(d, rootChild, wmState);
    const std::vector<Atom> state = AtomsOf(d, client ? client : rootChild, XInternAtom(d, "_NET_WM_STATE", False));
    return std::count(state.begin(), state.end(), XInternAtom(d, "_NET_WM_STATE_ABOVE", False)) > 0;
}

}  // namespace

void KeepOnTop(::Display* d, const std::vector<::Window>& stack, const std::vector<std::pair<size_t, Surface*>>& levels) {
    std::set<::Window> ours;
    for (const auto& [level, s] : levels) ours.insert(stack[level]);
    for (const auto& [level, s] : levels) {
        if (!Topmost(s) || (!s->unmanaged && EwmhManagerRuns(d))) continue;
        for (size_t over = level + 1; over < stack.size(); ++over) {
            XWindowAttributes a{};
            if (!ours.count(stack[over]) && XGetWindowAttributes(d, stack[over], &a) && a.map_state == IsViewable &&
                !a.override_redirect && !AsksToBeAbove(d, stack[over])) {
                StackSurfaceOnTop(s);
                break;
            }
        }
    }
}

bool Topmost(Surface* s) { return g_topmost && g_topmost(s); }

void SetTopmostQuery(std::function<bool(Surface*)> topmost) { g_topmost = std::move(topmost); }

// A manager that follows EWMH keeps the state itself, from SDL's request; where none does, the
// window says so itself, as the manager would have, for other clients that keep windows on top.
void SayKeptOnTop(Surface* surface) {
    ::Display* d = nullptr;
    ::Window w = 0;
    if (!surface || surface->unmanaged || !X11Window(surface->window, &d, &w) || EwmhManagerRuns(d)) return;
    const Atom property = XInternAtom(d, "_NET_WM_STATE", False), above = XInternAtom(d, "_NET_WM_STATE_ABOVE", False);
    std::vector<Atom> state = AtomsOf(d, w, property);
    const auto said = std::remove(state.begin(), state.end(), above);
    const bool topmost = Topmost(surface);
    if ((said != state.end()) == topmost) return;
    state.erase(said, state.end());
    if (topmost) state.push_back(above);
    XChangeProperty(d, w, property, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(state.data()),
                    static_cast<int>(state.size()));
    XFlush(d);
}

}  // namespace platform::backend
