// GDI canvases through the shared GL context, under the compositor's own owner token so a
// device knows its cached GL state must be restored.
#include "user/composite.h"

#include <epoxy/gl.h>

namespace platform::user {
namespace {

// Only this variable's address matters: it is the owner token passed to MakeCurrent.
const char g_owner = 0;
// Created on the first Prepare and shared by all windows.
GLuint g_program = 0, g_vao = 0;

// The quad comes from gl_VertexID alone, with no vertex buffer: ids 0 to 3 give the corners (0,0),
// (1,0), (0,1) and (1,1), which a triangle strip covers. Flipping uv's y puts the canvas's first
// pixel row at the top of the surface.
const char* kVertex = R"(#version 330 core
out vec2 uv;
void main() {
    vec2 p = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    uv = vec2(p.x, 1.0 - p.y);
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})";
// Alpha is forced to 1, so the canvas's alpha bytes never show through.
const char* kFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D canvas;
out vec4 color;
void main() { color = vec4(texture(canvas, uv).rgb, 1.0); })";

GLuint Compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

void Prepare(Window* w) {
    if (!g_program) {
        GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
        g_program = glCreateProgram();
        glAttachShader(g_program, vs);
        glAttachShader(g_program, fs);
        glBindFragDataLocation(g_program, 0, "color");
        glLinkProgram(g_program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        glGenVertexArrays(1, &g_vao);
    }
    // Every piece of state the draw depends on: a device may have left anything behind.
    int dw = 0, dh = 0;
    backend::GetSurfaceSize(w->surface, &dw, &dh);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glViewport(0, 0, dw, dh);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_COLOR_LOGIC_OP);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_RASTERIZER_DISCARD);
    glDisable(GL_MULTISAMPLE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(g_program);
    glBindVertexArray(g_vao);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, 0);
    glUniform1i(glGetUniformLocation(g_program, "canvas"), 0);
    // A new texture is marked stale so that it is filled even when the canvas is not dirty.
    if (!w->texture) {
        glGenTextures(1, &w->texture);
        w->textureStale = true;
    }
    glBindTexture(GL_TEXTURE_2D, w->texture);
    if (w->textureStale || w->canvas.dirty) {
        // Clears any unpack buffer and reset unpack settings that a device may have left, so
        // glTexImage2D reads canvas.pixels tightly packed from client memory.
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A single level with nearest filtering keeps the texture complete without mipmaps, and
        // canvas pixels map one to one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // The whole canvas is uploaded again, and pixels must hold width*height RGBA bytes.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w->canvas.width, w->canvas.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     w->canvas.pixels.data());
        w->textureStale = false;
    }
}

Window* OwnerOf(backend::Surface* surface) {
    for (Window* w : TopLevelWindows())
        if (w->surface == surface) return w;
    return nullptr;
}

// Set only while our own frame is presented, so OverlayNonClient leaves that frame alone.
bool g_presentingCanvas = false;

}  // namespace

void PresentCanvas(Window* w) {
    // Nothing is drawn without a surface or with an empty canvas.
    if (!w->surface || w->canvas.width <= 0 || w->canvas.height <= 0) return;
    backend::MakeCurrent(w->surface, &g_owner);
    Prepare(w);
    // The flags are cleared because this frame is the canvas's own and not a device's.
    w->canvas.dirty = false;
    w->framePending = false;
    w->deviceDrew = false;
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    g_presentingCanvas = true;
    backend::Present(w->surface, 0);
    g_presentingCanvas = false;
}

void OverlayNonClient(backend::Surface* surface) {
    if (g_presentingCanvas) return;
    Window* w = OwnerOf(surface);
    if (!w || w->canvas.width <= 0) return;
    // The frame being presented was drawn by another owner.
    w->deviceDrew = true;
    w->framePending = false;
    RECT c = ClientInWindow(w);
    // When the client area fills the whole canvas there is no non-client part to lay over.
    if (c.left == 0 && c.top == 0 && c.right == w->canvas.width && c.bottom == w->canvas.height) return;
    backend::MakeCurrent(surface, &g_owner);
    Prepare(w);
    // The scissor limits the full-canvas quad to each band, so the device's drawing in the client
    // area stays.
    glEnable(GL_SCISSOR_TEST);
    const int h = w->canvas.height, width = w->canvas.width;
    // The four bands around the client area; GL's y runs bottom-up.
    const RECT bands[] = {{0, 0, width, c.top}, {0, c.bottom, width, h}, {0, c.top, c.left, c.bottom}, {c.right, c.top, width, c.bottom}};
    for (const RECT& b : bands) {
        // Empty bands are skipped; with c.left at 0, for example, there is no left band.
        if (b.right <= b.left || b.bottom <= b.top) continue;
        // Example: with a canvas height of 300 and a band from y 0 to 30, the scissor box starts
        // at GL y 270 and is 30 high.
        glScissor(b.left, h - b.bottom, b.right - b.left, b.bottom - b.top);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glDisable(GL_SCISSOR_TEST);
}

// Deleting the texture needs the surface's context current, so without a surface the texture is
// left as it is.
void ReleaseCanvasTexture(Window* w) {
    if (!w->texture || !w->surface) return;
    backend::MakeCurrent(w->surface, &g_owner);
    glDeleteTextures(1, &w->texture);
    // Reset to 0 so that a later Prepare creates and fills a new texture.
    w->texture = 0;
}

}  // namespace platform::user
