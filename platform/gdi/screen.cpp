// The screen DC's XOR outlines: thin topmost windows, so they show above every window and
// drawing the same rectangle again removes it.
#include <epoxy/gl.h>

#include <algorithm>

#include "backend/backend.h"
#include "gdi/draw.h"

namespace platform::gdi {
namespace {

std::vector<ScreenStrip> g_strips;
// One surface per strip, kept and reused as the outline moves: showing a window, and drawing one,
// cost more than an outline's step can take while the pointer drags it.
std::vector<backend::Surface*> g_surfaces;
std::vector<ScreenStrip> g_drawn;  // what each of the first surfaces, the shown ones, shows
bool g_changed = false;            // g_strips differ from what the surfaces show
const char g_owner = 0;

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
bool Same(const ScreenStrip& a, const ScreenStrip& b) { return Same(a.rect, b.rect) && a.color == b.color; }

void Show() {
    for (; g_drawn.size() > g_strips.size(); g_drawn.pop_back()) backend::ShowSurface(g_surfaces[g_drawn.size() - 1], false);
    for (size_t i = 0; i < g_strips.size(); ++i) {
        const ScreenStrip& s = g_strips[i];
        if (i < g_drawn.size() && Same(g_drawn[i], s)) continue;
        if (i == g_surfaces.size()) {
            backend::Surface* surface = backend::CreateOverlaySurface(s.rect);
            if (!surface) return;  // no display: the strips stay a record only
            g_surfaces.push_back(surface);
        } else {
            backend::SetSurfaceRect(g_surfaces[i], s.rect);
        }
        if (i == g_drawn.size()) {
            backend::ShowSurface(g_surfaces[i], true);
            backend::RaiseSurface(g_surfaces[i], true);
            g_drawn.push_back(s);
        }
        g_drawn[i] = s;
        // Over a black desktop the NOTXOR pen shows as the pen's complement.
        COLORREF shown = ~s.color & 0xFFFFFF;
        backend::MakeCurrent(g_surfaces[i], &g_owner);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(GetRValue(shown) / 255.0f, GetGValue(shown) / 255.0f, GetBValue(shown) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        backend::Present(g_surfaces[i], 0);
    }
}

}  // namespace

void ToggleScreenStrip(const RECT& r, COLORREF color) {
    const ScreenStrip strip{r, color & 0xFFFFFF};
    auto same = std::find_if(g_strips.begin(), g_strips.end(), [&](const ScreenStrip& s) { return Same(s, strip); });
    if (same != g_strips.end()) {
        *same = g_strips.back();  // the others keep their surfaces
        g_strips.pop_back();
    } else {
        g_strips.push_back(strip);
    }
    g_changed = true;
}

void ClearScreenStrips() {
    if (g_strips.empty()) return;
    g_strips.clear();
    g_changed = true;
}

void ShowScreenStrips() {
    if (!g_changed) return;
    g_changed = false;
    Show();
}

const std::vector<ScreenStrip>& ScreenStrips() { return g_strips; }

}  // namespace platform::gdi
