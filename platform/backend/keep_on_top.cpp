// Keeping a topmost surface on top where no window manager does: it goes back over another
// client's window, one ordinary enough to go under it (not a menu or other pop-up, which are
// override-redirect), that lies over it.
#include <X11/Xlib.h>

#include <set>

#include "backend/surface_impl.h"

namespace platform::backend {

void KeepOnTop(::Display* d, const std::vector<::Window>& stack, const std::vector<std::pair<size_t, Surface*>>& levels) {
    std::set<::Window> ours;
    for (const auto& [level, s] : levels) ours.insert(stack[level]);
    for (const auto& [level, s] : levels) {
        if (!s->topmost || (!s->unmanaged && EwmhManagerRuns(d))) continue;
        for (size_t over = level + 1; over < stack.size(); ++over) {
            XWindowAttributes a{};
            if (!ours.count(stack[over]) && XGetWindowAttributes(d, stack[over], &a) && a.map_state == IsViewable &&
                !a.override_redirect) {
                StackSurfaceOnTop(s);
                break;
            }
        }
    }
}

}  // namespace platform::backend
