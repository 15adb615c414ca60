#pragma once
// Where a top-level X11 window, or the frame a window manager put it in, lies among the root's
// children (0 at the bottom); -1 for a window that is gone.
#include <X11/Xlib.h>

#include <algorithm>

inline int StackingLevel(Display* x, ::Window w) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    for (;; w = parent) {
        if (!XQueryTree(x, w, &root, &parent, &children, &count)) return -1;
        if (children) XFree(children);
        if (parent == root) break;
    }
    XQueryTree(x, root, &root, &parent, &children, &count);
    const int at = static_cast<int>(std::find(children, children + count, w) - children);
    if (children) XFree(children);
    return at;
}
