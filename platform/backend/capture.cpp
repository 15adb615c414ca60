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
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up: turned over in place, the frame is not held twice.
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(pixels.begin() + static_cast<long>(row * y), pixels.begin() + static_cast<long>(row * (y + 1)),
                         pixels.begin() + static_cast<long>(row * (h - 1 - y)));
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    if (g_capture.handler)
        g_capture.handler(w, h, pixels);
    else if (!WritePng(g_capture.path, w, h, pixels))
        std::fprintf(stderr, "oceliva: cannot write the capture %s\n", g_capture.path.c_str());
}

}  // namespace platform::backend

namespace platform::testing {

void CaptureFrame(int frame, std::function<void(int, int, const std::vector<unsigned char>&)> handler) {
    const int at = handler ? frame : 0;
    backend::SetCapture("", at, std::move(handler));
}

}  // namespace platform::testing
