// Whether a window manager runs, and whether it is one that follows EWMH: a manager that stops
// or starts meanwhile is seen at the next question.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

// The window a window manager names on `w` to say it runs; 0 for none.
::Window CheckWindowOf(::Display* d, ::Window w) {
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, rest = 0;
    unsigned char* data = nullptr;
    ::Window named = 0;
    if (XGetWindowProperty(d, w, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &rest, &data) == Success && data &&
        type == XA_WINDOW && format == 32 && items == 1)
        named = *reinterpret_cast<::Window*>(data);
    if (data) XFree(data);
    return named;
}

}  // namespace

bool WithoutXErrors(::Display* d, const std::function<void()>& requests) {
    static int trapped = 0;  // Xlib's handler takes no data of ours
    XSync(d, False);
    trapped = 0;
    auto previous = XSetErrorHandler([](::Display*, XErrorEvent* e) { return trapped = e->error_code, 0; });
    requests();
    XSync(d, False);
    XSetErrorHandler(previous);
    return trapped == 0;
}

// The root names the manager's check window, which names itself while the manager lives.
unsigned long EwmhManager(::Display* d) {
    ::Window check = CheckWindowOf(d, DefaultRootWindow(d));
    ::Window self = 0;
    return check && WithoutXErrors(d, [&] { self = CheckWindowOf(d, check); }) && self == check ? check : 0;
}

bool EwmhManagerRuns(::Display* d) { return EwmhManager(d) != 0; }

bool AnyManagerRuns(::Display* d) {
    XWindowAttributes root{};
    return XGetWindowAttributes(d, DefaultRootWindow(d), &root) && (root.all_event_masks & SubstructureRedirectMask);
}

}  // namespace platform::backend
