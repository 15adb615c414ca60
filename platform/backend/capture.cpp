// Capture of the main surface's n-th present (OCELIVA_CAPTURE, OCELIVA_CAPTURE_FRAME, test hooks).
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "backend/surface_impl.h"
#include "platform/testing/display.h"

namespace platform::backend {
namespace {

struct Capture {
    bool loaded = false;
    std::string path;
    int frame = 0;
    CaptureHandler handler;
};
Capture g_capture;

void LoadFromEnvironment() {
    if (g_capture.loaded) return;
    g_capture.loaded = true;
    const char* path = std::getenv("OCELIVA_CAPTURE");
    if (!path || !*path) return;
    g_capture.path = path;
    const char* frame = std::getenv("OCELIVA_CAPTURE_FRAME");
    g_capture.frame = frame ? std::atoi(frame) : 1;
    if (g_capture.frame < 1) g_capture.frame = 1;
}

// Reads `count` rows from top-down row `top` into `out`, top first and opaque.
void ReadRows(int w, int h, int top, int count, unsigned char* out) {
    glReadPixels(0, h - top - count, w, count, GL_RGBA, GL_UNSIGNED_BYTE, out);
    // GL rows run bottom-up: turned over in place.
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < count / 2; ++y) std::swap_ranges(out + row * y, out + row * (y + 1), out + row * (count - 1 - y));
    for (size_t i = 3; i < row * count; i += 4) out[i] = 255;
}

}  // namespace

void SetCapture(const std::string& path, int frame, CaptureHandler handler) {
    g_capture.loaded = true;
    g_capture.path = path;
    g_capture.frame = frame;
    g_capture.handler = std::move(handler);
    ResetPresentCounts();
}

void CaptureIfDue(Surface* surface) {
    LoadFromEnvironment();
    if (!IsMainSurface(surface)) return;
    ++surface->presents;
    if (g_capture.frame <= 0 || surface->presents != g_capture.frame) return;
    if (g_capture.path.empty() && !g_capture.handler) return;
    int w = 0, h = 0;
    GetSurfaceSize(surface, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    const size_t row = static_cast<size_t>(w) * 4;
    if (g_capture.handler) {
        std::vector<unsigned char> pixels(row * h);
        ReadRows(w, h, 0, h, pixels.data());
        g_capture.handler(w, h, pixels);
        return;
    }
    // A file is written from a band of rows at a time: the capture adds no frame to the
    // program's memory (the start-up benchmark measures its peak through it).
    constexpr int kBand = 32;
    std::vector<unsigned char> band(row * kBand);
    int bandTop = 0, bandRows = 0;
    const bool written = WritePngRows(g_capture.path, w, h, [&](int y) {
        if (y >= bandTop + bandRows) {
            bandTop = y;
            bandRows = std::min(kBand, h - y);
            ReadRows(w, h, bandTop, bandRows, band.data());
        }
        return band.data() + row * static_cast<size_t>(y - bandTop);
    });
    if (!written) std::fprintf(stderr, "oceliva: cannot write the capture %s\n", g_capture.path.c_str());
}

}  // namespace platform::backend

namespace platform::testing {

void CaptureFrame(int frame, std::function<void(int, int, const std::vector<unsigned char>&)> handler) {
    const int at = handler ? frame : 0;
    backend::SetCapture("", at, std::move(handler));
}

}  // namespace platform::testing
