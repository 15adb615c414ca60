#pragma once
// What the shared GL context holds, as far as the devices set it. One context serves the whole
// process, so one record serves every device; it is forgotten whenever another owner (the GDI
// compositor, the window system's present hook) may have drawn.
#include <epoxy/gl.h>

namespace platform::d3d9 {

constexpr int kTextureStages = 8;
// Uploads bind on this unit so they never disturb a stage's binding.
constexpr GLenum kUploadUnit = GL_TEXTURE0 + kTextureStages;

struct GlState {
    // Every member starts at a value GL never holds, so the first Set always reaches GL.
    static constexpr unsigned kUnknown = ~0u;
    bool fixedSetup = false;  // the states the layer sets once and never changes
    unsigned program = kUnknown, vertexArray = kUnknown, drawFramebuffer = kUnknown;
    unsigned blend = kUnknown, blendSrc = kUnknown, blendDst = kUnknown, blendSrcAlpha = kUnknown,
             blendDstAlpha = kUnknown, blendOp = kUnknown, blendOpAlpha = kUnknown;
    unsigned depthTest = kUnknown, depthMask = kUnknown, depthFunc = kUnknown;
    unsigned cull = kUnknown, cullFace = kUnknown;
    unsigned colorMask = kUnknown, dither = kUnknown, scissorTest = kUnknown, polygonMode = kUnknown;
    int scissor[4] = {-1, -1, -1, -1}, viewport[4] = {-1, -1, -1, -1};
    float depthRange[2] = {-1, -1};
    unsigned activeUnit = kUnknown;
    unsigned texture[kTextureStages] = {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown};
    unsigned sampler[kTextureStages] = {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown};
    unsigned arrayBuffer = kUnknown;

    void Forget() { *this = GlState{}; }
    void UseProgram(unsigned name);
    void BindVertexArray(unsigned name);
    void BindArrayBuffer(unsigned name);
    void BindDrawFramebuffer(unsigned name);
    void Enable(GLenum capability, unsigned* cached, bool on);
    void BindTexture(unsigned stage, unsigned name);
    void BindSampler(unsigned stage, unsigned name);
    void Viewport(int x, int y, int w, int h);
    void Scissor(int x, int y, int w, int h);
    void EnsureFixedSetup();
};

GlState& Gl();

}  // namespace platform::d3d9

namespace platform::d3d9 {

// Limits of the GL implementation, read once a context is current (conservative values before).
struct GlLimits {
    float maxPointSize = 64.0f;
    int maxTextureSize = 2048;
    bool known = false;
};
const GlLimits& Limits();

}  // namespace platform::d3d9
