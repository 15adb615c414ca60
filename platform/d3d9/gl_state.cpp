/*
 * Keeps one cache of the GL bindings and switches the devices have set, so each setter issues a GL
 * call only when the value actually changes. Every field starts as a value GL never holds, so the
 * first call after startup, or after Forget, always reaches GL. Limits reads the implementation
 * limits once a context is current.
 */
#include "d3d9/gl_state.h"

namespace platform::d3d9 {

GlState& Gl() {
    static GlState state;
    return state;
}

void GlState::UseProgram(unsigned name) {
    // The assignment inside the call updates the cache and passes the same name to GL in one step.
    if (program != name) glUseProgram(program = name);
}

void GlState::BindVertexArray(unsigned name) {
    if (vertexArray != name) glBindVertexArray(vertexArray = name);
}

void GlState::BindArrayBuffer(unsigned name) {
    if (arrayBuffer != name) glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer = name);
}

void GlState::BindDrawFramebuffer(unsigned name) {
    if (drawFramebuffer != name) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer = name);
}

// The cached field holds 0 or 1, so its starting kUnknown never matches and the first call always
// reaches GL.
void GlState::Enable(GLenum capability, unsigned* cached, bool on) {
    if (*cached == static_cast<unsigned>(on)) return;
    *cached = on;
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

void GlState::BindTexture(unsigned stage, unsigned name) {
    if (texture[stage] == name) return;
    // The active unit is changed only when needed and is then left on that stage; code binding
    // elsewhere must not assume any particular unit is active.
    if (activeUnit != GL_TEXTURE0 + stage) glActiveTexture(activeUnit = GL_TEXTURE0 + stage);
    glBindTexture(GL_TEXTURE_2D, texture[stage] = name);
}

void GlState::BindSampler(unsigned stage, unsigned name) {
    // Sampler bindings take the unit index directly, so the active unit is left alone.
    if (sampler[stage] != name) glBindSampler(stage, sampler[stage] = name);
}

void GlState::Viewport(int x, int y, int w, int h) {
    if (viewport[0] == x && viewport[1] == y && viewport[2] == w && viewport[3] == h) return;
    viewport[0] = x, viewport[1] = y, viewport[2] = w, viewport[3] = h;
    glViewport(x, y, w, h);
}

void GlState::Scissor(int x, int y, int w, int h) {
    if (scissor[0] == x && scissor[1] == y && scissor[2] == w && scissor[3] == h) return;
    scissor[0] = x, scissor[1] = y, scissor[2] = w, scissor[3] = h;
    glScissor(x, y, w, h);
}

void GlState::EnsureFixedSetup() {
    // This runs once per process, or again after Forget clears the flag.
    if (fixedSetup) return;
    fixedSetup = true;
    glEnable(GL_PROGRAM_POINT_SIZE);
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_UPPER_LEFT);
    glFrontFace(GL_CW);  // D3D's front faces are clockwise on screen
    // An alignment of 1 and a row length of 0 make uploads and readbacks use tightly packed rows
    // of any width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

}  // namespace platform::d3d9

#include <SDL.h>

namespace platform::d3d9 {

const GlLimits& Limits() {
    static GlLimits limits;
    // With no current context the defaults are returned and known stays false, so a later call
    // reads the real values.
    if (!limits.known && SDL_GL_GetCurrentContext()) {
        limits.known = true;
        // The range starts at a usable value so that range[1] is set even if the query leaves it
        // unwritten.
        GLfloat range[2] = {1, 64};
        glGetFloatv(GL_POINT_SIZE_RANGE, range);
        limits.maxPointSize = range[1];
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limits.maxTextureSize);
    }
    return limits;
}

}  // namespace platform::d3d9
