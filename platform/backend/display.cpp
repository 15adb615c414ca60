// The display set: SDL's displays, or a simulated set from OCELIVA_DISPLAYS or the test hooks.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>

#include "backend/backend.h"
#include "backend/connection.h"
#include "backend/screen_outputs.h"
#include "platform/testing/display.h"

namespace platform::backend {
namespace {

std::vector<Display> g_displays;
bool g_initialized = false;
bool g_videoOk = false;
std::function<void()> g_changed;

// Modes offered by a simulated display: the common sizes up to its own, and its own.
std::vector<DisplayMode> SimulatedModes(int width, int height) {
    static const int kSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024},
                                    {1600, 1200}, {1920, 1080}, {2560, 1440}};
    std::vector<DisplayMode> modes;
    for (const auto& s : kSizes)
        if (s[0] <= width && s[1] <= height && !(s[0] == width && s[1] == height))
            modes.push_back({s[0], s[1], 60});
    modes.push_back({width, height, 60});
    return modes;
}

// The modes a display offers, however they were read (from SDL at the start, from RandR after a
// change of the screen): largest first, each size and rate once, in the order SDL lists them.
std::vector<DisplayMode> Offered(std::vector<DisplayMode> modes) {
    const auto key = [](const DisplayMode& m) { return std::tuple(m.width, m.height, m.refreshRate); };
    std::sort(modes.begin(), modes.end(), [&](const DisplayMode& a, const DisplayMode& b) { return key(a) > key(b); });
    modes.erase(std::unique(modes.begin(), modes.end(), [&](const DisplayMode& a, const DisplayMode& b) { return key(a) == key(b); }),
                modes.end());
    return modes;
}

Display MakeDisplay(int index, const RECT& rect, const std::string& description, bool withMonitor) {
    Display d;
    d.deviceName = "\\\\.\\DISPLAY" + std::to_string(index + 1);
    d.deviceString = description;
    if (withMonitor) d.monitorName = d.deviceName + "\\Monitor0";
    d.rect = rect;
    d.desktopMode = {rect.right - rect.left, rect.bottom - rect.top, 60};
    d.modes = SimulatedModes(d.desktopMode.width, d.desktopMode.height);
    return d;
}

void MarkPrimary(std::vector<Display>& displays) {
    for (auto& d : displays) d.primary = false;
    for (auto& d : displays)
        if (d.attached && d.rect.left == 0 && d.rect.top == 0) {
            d.primary = true;
            return;
        }
    for (auto& d : displays)
        if (d.attached) {
            d.primary = true;
            return;
        }
}

// "1920x1080,1280x1024@1920+0": each entry a monitor, its size and optional position; an
// entry without a position sits right of the previous one. false when the text does not parse.
bool ParseDisplays(const char* text, std::vector<Display>& out) {
    std::string s = text;
    size_t pos = 0;
    int nextX = 0;
    while (pos <= s.size()) {
        size_t end = s.find(',', pos);
        if (end == std::string::npos) end = s.size();
        std::string entry = s.substr(pos, end - pos);
        int w = 0, h = 0, x = nextX, y = 0, used = 0;
        if (std::sscanf(entry.c_str(), "%dx%d%n", &w, &h, &used) != 2 || w <= 0 || h <= 0) return false;
        if (used < static_cast<int>(entry.size())) {
            int used2 = 0;
            if (std::sscanf(entry.c_str() + used, "@%d+%d%n", &x, &y, &used2) != 2 ||
                used + used2 != static_cast<int>(entry.size()))
                return false;
        }
        int index = static_cast<int>(out.size());
        out.push_back(MakeDisplay(index, RECT{x, y, x + w, y + h}, "Simulated Display Adapter", true));
        nextX = x + w;
        pos = end + 1;
    }
    MarkPrimary(out);
    return !out.empty();
}

void LoadRealDisplays() {
    g_displays.clear();
    if (const char* env = std::getenv("OCELIVA_DISPLAYS"); env && *env) {
        if (ParseDisplays(env, g_displays)) return;
        std::fprintf(stderr, "oceliva: OCELIVA_DISPLAYS=\"%s\" does not parse (expected e.g. 1920x1080,1280x1024@1920+0); using the real displays\n", env);
        g_displays.clear();
    }
    int count = g_videoOk ? SDL_GetNumVideoDisplays() : 0;
    for (int i = 0; i < count; ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) != 0) continue;
        const char* name = SDL_GetDisplayName(i);
        Display d = MakeDisplay(static_cast<int>(g_displays.size()), RECT{b.x, b.y, b.x + b.w, b.y + b.h},
                                name ? name : "Display Adapter", true);
        d.sdlIndex = i;
        SDL_DisplayMode desk;
        // Headless drivers may report modes without a size; the display's bounds stand for those.
        if (SDL_GetDesktopDisplayMode(i, &desk) == 0 && desk.w > 0 && desk.h > 0)
            d.desktopMode = {desk.w, desk.h, desk.refresh_rate};
        std::vector<DisplayMode> modes;
        for (int m = 0, n = SDL_GetNumDisplayModes(i); m < n; ++m) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(i, m, &mode) == 0 && mode.w > 0 && mode.h > 0)
                modes.push_back({mode.w, mode.h, mode.refresh_rate});
        }
        if (!modes.empty()) d.modes = Offered(std::move(modes));
        g_displays.push_back(d);
    }
    if (g_displays.empty())  // no video at all: one nominal screen keeps the geometry sane
        g_displays.push_back(MakeDisplay(0, RECT{0, 0, 1024, 768}, "Display Adapter", true));
    MarkPrimary(g_displays);
}

}  // namespace

bool Init() {
    if (!g_initialized) {
        g_initialized = true;
        // A press on a window that is not yet focused is still a press (on the caption, say).
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the window system turns them into WM_CLOSE
        // Our windows draw their own frames. SDL keeps a window's client-side decoration until
        // the process ends, answering the compositor with the window's data after it is destroyed;
        // plain Wayland shell surfaces go with their windows.
        SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
        // A Wayland client cannot warp the pointer. SDL puts it back where it was as a window
        // leaves full screen, and with the cursor hidden it would lock the pointer to stand in
        // for that warp, taking the clicks and motion that follow.
        SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_EMULATE_MOUSE_WARP, "0");
        g_videoOk = StartVideo();
        // SDL unloads GL with its last window, and the shared context with it: keep one reference.
        if (g_videoOk && SDL_GL_LoadLibrary(nullptr) != 0)
            std::fprintf(stderr, "oceliva: no OpenGL: %s\n", SDL_GetError());
        LoadRealDisplays();
    }
    return g_videoOk;
}

const std::vector<Display>& Displays() {
    Init();
    return g_displays;
}

bool SetDisplayMode(int display, const DisplayMode& mode) {
    Init();
    if (display < 0 || display >= static_cast<int>(g_displays.size())) return false;
    Display& d = g_displays[display];
    for (const auto& m : d.modes)
        if (m.width == mode.width && m.height == mode.height) {
            d.rect.right = d.rect.left + mode.width;
            d.rect.bottom = d.rect.top + mode.height;
            if (g_changed) g_changed();
            return true;
        }
    return false;
}

void RestoreDisplayMode(int display) {
    if (display < 0 || display >= static_cast<int>(g_displays.size())) return;
    Display& d = g_displays[display];
    RECT desk{d.rect.left, d.rect.top, d.rect.left + d.desktopMode.width, d.rect.top + d.desktopMode.height};
    if (desk.right == d.rect.right && desk.bottom == d.rect.bottom) return;
    d.rect = desk;
    if (g_changed) g_changed();
}

void SetDisplays(std::vector<Display> displays) {
    Init();
    if (displays.empty())
        LoadRealDisplays();
    else
        g_displays = std::move(displays);
    if (g_changed) g_changed();
}

void SetDisplaysChangedHandler(std::function<void()> handler) { g_changed = std::move(handler); }

namespace {

bool SameModes(const std::vector<DisplayMode>& a, const std::vector<DisplayMode>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DisplayMode& x, const DisplayMode& y) {
        return x.width == y.width && x.height == y.height && x.refreshRate == y.refreshRate;
    });
}

}  // namespace

// A display a full-screen device holds at another mode keeps that mode's size; the desktop it
// goes back to is the output's. One whose output is gone stays as it was.
void FollowOutputs(const std::vector<OutputState>& outputs) {
    bool changed = false;
    for (Display& d : g_displays) {
        if (d.sdlIndex < 0 || d.sdlIndex >= static_cast<int>(outputs.size())) continue;
        const OutputState& output = outputs[static_cast<size_t>(d.sdlIndex)];
        const std::vector<DisplayMode> modes = Offered(output.modes);
        const RECT& o = output.rect;
        const DisplayMode desktop{o.right - o.left, o.bottom - o.top, d.desktopMode.refreshRate};
        const int width = d.rect.right - d.rect.left, height = d.rect.bottom - d.rect.top;
        const bool atDesktop = width == d.desktopMode.width && height == d.desktopMode.height;
        const RECT rect = atDesktop ? o : RECT{o.left, o.top, o.left + width, o.top + height};
        if (desktop.width <= 0 || desktop.height <= 0 ||
            (std::memcmp(&rect, &d.rect, sizeof rect) == 0 && desktop.width == d.desktopMode.width &&
             desktop.height == d.desktopMode.height && (modes.empty() || SameModes(modes, d.modes))))
            continue;
        if (!modes.empty()) d.modes = modes;
        d.rect = rect;
        if (desktop.width != d.desktopMode.width || desktop.height != d.desktopMode.height)
            d.formerDesktops.push_back(d.desktopMode);
        d.desktopMode = desktop;
        changed = true;
    }
    if (!changed) return;
    MarkPrimary(g_displays);
    if (g_changed) g_changed();
}

}  // namespace platform::backend

namespace platform::testing {

void SimulateDisplays(const std::vector<SimulatedDisplay>& displays) {
    std::vector<backend::Display> set;
    for (const auto& s : displays) {
        backend::Display d = backend::MakeDisplay(static_cast<int>(set.size()), s.rect,
                                                  s.mirroring ? "Simulated Mirror Driver" : "Simulated Display Adapter",
                                                  s.hasMonitor);
        d.attached = s.attached && !s.mirroring;
        d.mirroring = s.mirroring;
        set.push_back(d);
    }
    backend::MarkPrimary(set);
    backend::SetDisplays(std::move(set));
}

}  // namespace platform::testing
