// The X screen's changes as RandR tells of them: SDL reads its displays once, at its start, so the
// outputs under them are found then and read again whenever the screen changes.
#include "backend/screen_outputs.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

#include "backend/connection.h"
#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

// The rectangle an output's CRTC covers, empty for an output that is off, gone or unknown, and
// the modes the output offers.
OutputState ReadOutput(::Display* d, XRRScreenResources* resources, RROutput output) {
    OutputState state;
    RROutput* end = resources->outputs + resources->noutput;
    if (!output || std::find(resources->outputs, end, output) == end) return state;
    XRROutputInfo* info = XRRGetOutputInfo(d, resources, output);
    if (!info) return state;
    if (info->connection != RR_Disconnected && info->crtc)
        if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(d, resources, info->crtc)) {
            state.rect = RECT{crtc->x, crtc->y, crtc->x + static_cast<LONG>(crtc->width),
                              crtc->y + static_cast<LONG>(crtc->height)};
            XRRFreeCrtcInfo(crtc);
        }
    for (int m = 0; m < info->nmode; ++m)
        for (int i = 0; i < resources->nmode; ++i) {
            const XRRModeInfo& mode = resources->modes[i];
            if (mode.id != info->modes[m]) continue;
            const double lines = static_cast<double>(mode.hTotal) * mode.vTotal;
            const int refresh = lines > 0 ? static_cast<int>(mode.dotClock / lines + 0.5) : 0;
            state.modes.push_back({static_cast<int>(mode.width), static_cast<int>(mode.height), refresh});
        }
    XRRFreeOutputInfo(info);
    return state;
}

}  // namespace

void WatchScreen(SDL_Window* window) {
    Connection& c = TheConnection();
    ::Display* d = nullptr;
    ::Window unused = 0;
    int errorBase = 0;
    if (c.watchedScreen || !X11Window(window, &d, &unused) || !XRRQueryExtension(d, &c.randrEventBase, &errorBase)) return;
    c.watchedScreen = d;
    const ::Window root = DefaultRootWindow(d);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(d, root);
    if (!resources) return;
    // SDL's display i is the output whose CRTC has its bounds, each output standing for one display.
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect b{};
        RROutput found = None;
        if (SDL_GetDisplayBounds(i, &b) == 0)
            for (int o = 0; o < resources->noutput && !found; ++o) {
                const RROutput output = resources->outputs[o];
                const RECT r = ReadOutput(d, resources, output).rect;
                if (r.left == b.x && r.top == b.y && r.right == b.x + b.w && r.bottom == b.y + b.h &&
                    std::find(c.outputOfDisplay.begin(), c.outputOfDisplay.end(), output) == c.outputOfDisplay.end())
                    found = output;
            }
        c.outputOfDisplay.push_back(found);
    }
    XRRFreeScreenResources(resources);
    // SDL selects the outputs' changes itself (it adds and drops displays by them): kept.
    XRRSelectInput(d, root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    XFlush(d);
}

void FollowScreen(const SDL_SysWMmsg& message) {
    const Connection& c = TheConnection();
    ::Display* d = c.watchedScreen;
    if (!d || message.subsystem != SDL_SYSWM_X11) return;
    XEvent e = message.msg.x11.event;
    if (e.type == c.randrEventBase + RRScreenChangeNotify)
        XRRUpdateConfiguration(&e);  // Xlib's own idea of the screen's size
    else if (e.type != c.randrEventBase + RRNotify)
        return;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(d, DefaultRootWindow(d));
    if (!resources) return;
    std::vector<OutputState> outputs;
    for (RROutput output : c.outputOfDisplay) outputs.push_back(ReadOutput(d, resources, output));
    XRRFreeScreenResources(resources);
    FollowOutputs(outputs);
}

}  // namespace platform::backend
