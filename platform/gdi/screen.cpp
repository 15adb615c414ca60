// The screen DC's XOR outlines: thin topmost windows, so they show above every window and
// drawing the same rectangle again removes it.
#include <epoxy/gl.h>

#include <algorithm>

#include "backend/backend.h"
#include "gdi/draw.h"

namespace platform::gdi {
namespace {

std::vector<ScreenStrip> g_strips;
std::vector<backend::Surface*> g_surfaces;  // one per strip, reused as the outline moves
const char g_owner = 0;

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void Show() {
    while (g_surfaces.size() > g_strips.size()) {
        backend::DestroySurface(g_surfaces.back());
        g_surfaces.pop_back();
    }
    for (size_t i = 0; i < g_strips.size(); ++i) {
        const ScreenStrip& s = g_strips[i];
        if (i == g_surfaces.size()) {
            backend::Surface* surface = backend::CreateSurface(s.rect, true);
            if (!surface) return;  // no display: the strips stay a record only
            backend::RaiseSurface(surface, true);
            g_surfaces.push_back(surface);
        } else {
            backend::SetSurfaceRect(g_surfaces[i], s.rect);
        }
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
    auto same = std::find_if(g_strips.begin(), g_strips.end(),
                             [&](const ScreenStrip& s) { return Same(s.rect, r) && s.color == (color & 0xFFFFFF); });
    if (same != g_strips.end())
        g_strips.erase(same);
    else
        g_strips.push_back(ScreenStrip{r, color & 0xFFFFFF});
    Show();
}

void ClearScreenStrips() {
    if (g_strips.empty()) return;
    g_strips.clear();
    Show();
}

const std::vector<ScreenStrip>& ScreenStrips() { return g_strips; }

}  // namespace platform::gdi
