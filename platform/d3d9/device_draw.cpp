// The draw path: D3D state to GL state at draw time, through the shared cache, so that a state
// that did not change costs a comparison and nothing more.
#include <cstring>

#include "backend/backend.h"
#include "d3d9/buffers.h"
#include "d3d9/device.h"
#include "d3d9/shader_program.h"
#include "d3d9/texture.h"
#include "d3d9/vertex_input.h"

namespace platform::d3d9 {
namespace {

// D3D keeps float-valued states such as D3DRS_POINTSIZE and D3DSAMP_MIPMAPLODBIAS as the float's
// bit pattern in a DWORD; memcpy reads those bits back as a float without a type-punning cast.
float AsFloat(DWORD d) {
    float f;
    std::memcpy(&f, &d, sizeof(f));
    return f;
}

// Any value not listed, D3DBLEND_ONE (the default source factor) among them, becomes GL_ONE.
GLenum BlendFactor(DWORD blend) {
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

// D3DBLENDOP_ADD and any unlisted operation fall through to GL_FUNC_ADD.
GLenum BlendEquation(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// D3DCMP_LESSEQUAL, the default depth function, is not listed and reaches GL_LEQUAL through the
// default, as does any unknown value.
GLenum CompareFunction(DWORD cmp) {
    switch (cmp) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    case D3DCMP_ALWAYS: return GL_ALWAYS;
    default: return GL_LEQUAL;
    }
}

// MIRROR and MIRRORONCE both map to GL_MIRRORED_REPEAT; WRAP and any unknown mode become
// GL_REPEAT.
GLint AddressMode(DWORD address) {
    switch (address) {
    case D3DTADDRESS_MIRROR:
    case D3DTADDRESS_MIRRORONCE: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

// The minification filter decides linear or nearest within a level, and the mip filter decides how
// levels are used. For example, min LINEAR with mip POINT gives GL_LINEAR_MIPMAP_NEAREST, and mip
// NONE gives a filter that ignores mip levels.
GLint MinFilter(DWORD min, DWORD mip) {
    const bool linear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
    switch (mip) {
    case D3DTEXF_NONE: return linear ? GL_LINEAR : GL_NEAREST;
    case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    default: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
}

// The GL mode plus the number of vertices (or indices) that primitiveCount primitives consume.
struct GlPrimitive {
    GLenum mode;
    GLsizei vertices;
};

// Converts a primitive count into a vertex count. For example, 10 triangles give 30 vertices as a
// list and 12 as a strip or fan, and 5 lines give 10 as a list and 6 as a strip. Unknown types
// return false, which every draw call turns into D3DERR_INVALIDCALL.
bool Primitive(D3DPRIMITIVETYPE type, UINT count, GlPrimitive* out) {
    switch (type) {
    case D3DPT_POINTLIST: *out = {GL_POINTS, static_cast<GLsizei>(count)}; return true;
    case D3DPT_LINELIST: *out = {GL_LINES, static_cast<GLsizei>(count * 2)}; return true;
    case D3DPT_LINESTRIP: *out = {GL_LINE_STRIP, static_cast<GLsizei>(count + 1)}; return true;
    case D3DPT_TRIANGLELIST: *out = {GL_TRIANGLES, static_cast<GLsizei>(count * 3)}; return true;
    case D3DPT_TRIANGLESTRIP: *out = {GL_TRIANGLE_STRIP, static_cast<GLsizei>(count + 2)}; return true;
    case D3DPT_TRIANGLEFAN: *out = {GL_TRIANGLE_FAN, static_cast<GLsizei>(count + 2)}; return true;
    default: return false;
    }
}

// Draws FVF vertices without a program of the caller's: transformed position, diffuse colour,
// modulated by texture stage 0 (across the sprite for point sprites). Lighting is not modelled.
const char* const kBuiltInVertex = R"(
layout(location = 0) in vec3 POSITION0;
layout(location = 6) in vec4 TEXCOORD0;
layout(location = 12) in vec4 COLOR0;
uniform mat4 worldViewProjection;
uniform float pointSize;
out vec4 colour;
out vec2 uv;
void main() {
    gl_Position = vec4(POSITION0, 1.0) * worldViewProjection;
    gl_PointSize = pointSize;
    colour = COLOR0;
    uv = TEXCOORD0.xy;
}
)";
// textured and sprite are floats used as flags, so each is compared with 0.5. With sprite set, the
// texture is sampled across the point with gl_PointCoord instead of the vertex's uv.
const char* const kBuiltInFragment = R"(
in vec4 colour;
in vec2 uv;
uniform sampler2D stage0;
uniform float textured;
uniform float sprite;
out vec4 fragment;
void main() {
    vec4 c = colour;
    if (textured > 0.5) c *= texture(stage0, sprite > 0.5 ? gl_PointCoord : uv);
    fragment = c;
}
)";

// The built-in program with the uniform locations it needs, looked up once so that each draw only
// sets values.
struct BuiltIn {
    ShaderProgram* program;
    int worldViewProjection, pointSize, textured, sprite;
};

// The first call compiles and links the program, so it needs a current context. It is only reached
// from PrepareDraw, after BeginGl has succeeded. C++ runs the static initialiser once.
const BuiltIn& BuiltInProgram() {
    // Made once for the process's one context and kept to its end.
    static const BuiltIn builtIn = [] {
        std::string error;
        ShaderProgram* p = ShaderProgram::Create(kBuiltInVertex, kBuiltInFragment, &error).release();
        return BuiltIn{p, p->FindUniform("worldViewProjection"), p->FindUniform("pointSize"),
                       p->FindUniform("textured"), p->FindUniform("sprite")};
    }();
    return builtIn;
}

// The ordinary product r = a·b of two row-major 4x4 matrices. It writes into a fresh result, so
// nesting calls is fine.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

}  // namespace

// Returns false without a surface, or when drawing off-window before the device's framebuffer
// exists. When MakeCurrent returns true, the cache's record of GL state is dropped and every dirty
// flag is set, so the next PrepareDraw re-sends all render, sampler and viewport state instead of
// skipping it as unchanged. Framebuffer 0 is the window's own, used on the direct path.
bool Device::BeginGl() {
    if (!surface_ || (!direct_ && !framebuffer_)) return false;
    if (backend::MakeCurrent(surface_, this)) {
        Gl().Forget();
        renderStatesDirty_ = true;
        samplersDirty_ = ~0u;
        viewportDirty_ = true;
    }
    Gl().EnsureFixedSetup();
    Gl().BindDrawFramebuffer(direct_ ? 0 : framebuffer_);
    return true;
}

// Each GL call is guarded by a comparison with the cached value, so an unchanged state costs no GL
// call.
void Device::ApplyRenderStates() {
    GlState& gl = Gl();
    const DWORD* rs = renderStates_;
    // Depth testing also needs an automatic depth buffer; without EnableAutoDepthStencil the test
    // stays off whatever D3DRS_ZENABLE says.
    gl.Enable(GL_DEPTH_TEST, &gl.depthTest, rs[D3DRS_ZENABLE] != D3DZB_FALSE && parameters_.EnableAutoDepthStencil);
    const unsigned depthMask = rs[D3DRS_ZWRITEENABLE] ? 1 : 0;
    if (gl.depthMask != depthMask) glDepthMask((gl.depthMask = depthMask) ? GL_TRUE : GL_FALSE);
    const GLenum depthFunc = CompareFunction(rs[D3DRS_ZFUNC]);
    if (gl.depthFunc != depthFunc) glDepthFunc(gl.depthFunc = depthFunc);

    gl.Enable(GL_BLEND, &gl.blend, rs[D3DRS_ALPHABLENDENABLE]);
    // With separate alpha blending off, the alpha channel reuses the colour factors and operation,
    // so setting only SRCBLEND/DESTBLEND affects both.
    const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE];
    const GLenum src = BlendFactor(rs[D3DRS_SRCBLEND]), dst = BlendFactor(rs[D3DRS_DESTBLEND]);
    const GLenum srcAlpha = separate ? BlendFactor(rs[D3DRS_SRCBLENDALPHA]) : src;
    const GLenum dstAlpha = separate ? BlendFactor(rs[D3DRS_DESTBLENDALPHA]) : dst;
    if (gl.blendSrc != src || gl.blendDst != dst || gl.blendSrcAlpha != srcAlpha || gl.blendDstAlpha != dstAlpha) {
        gl.blendSrc = src, gl.blendDst = dst, gl.blendSrcAlpha = srcAlpha, gl.blendDstAlpha = dstAlpha;
        glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
    }
    const GLenum op = BlendEquation(rs[D3DRS_BLENDOP]);
    const GLenum opAlpha = separate ? BlendEquation(rs[D3DRS_BLENDOPALPHA]) : op;
    if (gl.blendOp != op || gl.blendOpAlpha != opAlpha) glBlendEquationSeparate(gl.blendOp = op, gl.blendOpAlpha = opAlpha);

    gl.Enable(GL_CULL_FACE, &gl.cull, rs[D3DRS_CULLMODE] != D3DCULL_NONE);
    // Front faces are clockwise: culling CW faces culls the front.
    const GLenum cullFace = rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK;
    if (gl.cullFace != cullFace) glCullFace(gl.cullFace = cullFace);

    // Only the four channel bits of D3DRS_COLORWRITEENABLE are kept, so 0xF writes all channels
    // and 0x8 only alpha.
    const unsigned mask = rs[D3DRS_COLORWRITEENABLE] & 0xF;
    if (gl.colorMask != mask) {
        gl.colorMask = mask;
        glColorMask(mask & D3DCOLORWRITEENABLE_RED ? GL_TRUE : GL_FALSE, mask & D3DCOLORWRITEENABLE_GREEN ? GL_TRUE : GL_FALSE,
                    mask & D3DCOLORWRITEENABLE_BLUE ? GL_TRUE : GL_FALSE, mask & D3DCOLORWRITEENABLE_ALPHA ? GL_TRUE : GL_FALSE);
    }
    gl.Enable(GL_DITHER, &gl.dither, rs[D3DRS_DITHERENABLE]);
    // POINT and WIREFRAME map to GL_POINT and GL_LINE; SOLID and anything else fill.
    const GLenum fill = rs[D3DRS_FILLMODE] == D3DFILL_POINT ? GL_POINT : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL;
    if (gl.polygonMode != fill) glPolygonMode(GL_FRONT_AND_BACK, gl.polygonMode = fill);

    // Always on: in the window's framebuffer it keeps drawing inside the client area.
    gl.Enable(GL_SCISSOR_TEST, &gl.scissorTest, true);
    // With the scissor state off, the box is the whole back buffer, for example 0,0 to 1280,720.
    // Either rectangle is given from the top-left and converted by ToTarget.
    int box[4];
    if (rs[D3DRS_SCISSORTESTENABLE])
        ToTarget(scissor_.left, scissor_.top, scissor_.right, scissor_.bottom, box);
    else
        ToTarget(0, 0, static_cast<LONG>(parameters_.BackBufferWidth), static_cast<LONG>(parameters_.BackBufferHeight), box);
    gl.Scissor(box[0], box[1], box[2], box[3]);
    // Only cleared here, so a SetScissorRect or SetRenderState between draws is picked up at the
    // next PrepareDraw.
    renderStatesDirty_ = false;
}

// Every stage's texture and sampler is bound at each draw (the cache skips repeats), so SetTexture
// needs no dirty flag. Sampler parameters are re-sent only for stages whose bit is set in
// samplersDirty_.
void Device::ApplyTextures() {
    GlState& gl = Gl();
    for (unsigned s = 0; s < kTextureStages; ++s) {
        IDirect3DBaseTexture9* t = textures_[s].get();
        gl.BindTexture(s, t ? static_cast<Texture*>(t)->GlName() : 0);
        if (samplersDirty_ & (1u << s)) {
            const DWORD* ss = samplerStates_[s];
            const unsigned sampler = samplers_[s];
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(ss[D3DSAMP_ADDRESSU]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(ss[D3DSAMP_ADDRESSV]));
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, AddressMode(ss[D3DSAMP_ADDRESSW]));
            const DWORD c = ss[D3DSAMP_BORDERCOLOR];
            // D3DCOLOR is ARGB: red in bits 16-23, green in 8-15, blue in 0-7 and alpha in 24-31.
            // For example, 0x80FF0000 becomes (1, 0, 0, about 0.502).
            const GLfloat border[4] = {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                                       (c >> 24) / 255.0f};
            glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
            const DWORD mag = ss[D3DSAMP_MAGFILTER];
            glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                                mag == D3DTEXF_LINEAR || mag == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, MinFilter(ss[D3DSAMP_MINFILTER], ss[D3DSAMP_MIPFILTER]));
            glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, AsFloat(ss[D3DSAMP_MIPMAPLODBIAS]));
            // D3D's MAXMIPLEVEL is the index of the largest level to use, which is GL's minimum
            // LOD. For example, 2 limits sampling to level 2 and smaller.
            glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(ss[D3DSAMP_MAXMIPLEVEL]));
        }
        gl.BindSampler(s, samplers_[s]);
    }
    // Cleared after the loop, so all dirty stages were applied before the bits go.
    samplersDirty_ = 0;
}

// Feeds the built-in FVF program: the combined matrix, point size, and whether stage 0 is textured
// or drawn as sprites.
void Device::ApplyBuiltInProgram(D3DPRIMITIVETYPE type) {
    const BuiltIn& b = BuiltInProgram();
    Gl().UseProgram(b.program->GlName());
    // With Multiply(a, b) = a·b, this is world·view·projection, recomputed every draw, so
    // SetTransform needs no dirty flag.
    const D3DMATRIX wvp = Multiply(Multiply(world_, view_), projection_);
    b.program->SetMatrix(b.worldViewProjection, &wvp._11);
    b.program->SetFloat(b.pointSize, AsFloat(renderStates_[D3DRS_POINTSIZE]));
    b.program->SetFloat(b.textured, textures_[0] ? 1.0f : 0.0f);
    // Sprite texturing applies only to point lists with D3DRS_POINTSPRITEENABLE set.
    b.program->SetFloat(b.sprite, type == D3DPT_POINTLIST && renderStates_[D3DRS_POINTSPRITEENABLE] ? 1.0f : 0.0f);
    b.program->UploadChanges();
    auto* declaration = static_cast<VertexDeclaration*>(declaration_.get());
    // Location 12 is COLOR0 in the built-in vertex shader. Without a colour input in the
    // declaration, a constant white stands in, so the texture (or white) passes through
    // unmodulated. PrepareDraw has already checked declaration_ is non-null.
    if (!declaration->HasInput(VertexInputLocation(D3DDECLUSAGE_COLOR, 0))) glVertexAttrib4f(12, 1, 1, 1, 1);
}

// Order matters: BeginGl makes the context current and binds the target before any GL state is
// set, and the program comes last because the built-in one reads textures_ and render states.
bool Device::PrepareDraw(D3DPRIMITIVETYPE type) {
    if (!declaration_ || !BeginGl()) return false;
    if (renderStatesDirty_) ApplyRenderStates();
    if (viewportDirty_) {
        int box[4];
        // The viewport is given from the top-left like the scissor, so it goes through ToTarget
        // too. The depth range is cached separately and sent only on change.
        ToTarget(static_cast<LONG>(viewport_.X), static_cast<LONG>(viewport_.Y),
                 static_cast<LONG>(viewport_.X + viewport_.Width), static_cast<LONG>(viewport_.Y + viewport_.Height), box);
        Gl().Viewport(box[0], box[1], box[2], box[3]);
        if (Gl().depthRange[0] != viewport_.MinZ || Gl().depthRange[1] != viewport_.MaxZ) {
            Gl().depthRange[0] = viewport_.MinZ, Gl().depthRange[1] = viewport_.MaxZ;
            glDepthRange(viewport_.MinZ, viewport_.MaxZ);
        }
        viewportDirty_ = false;
    }
    ApplyTextures();
    if (program_) {
        Gl().UseProgram(program_->GlName());
        program_->UploadChanges();
    } else {
        ApplyBuiltInProgram(type);
    }
    return true;
}

// An unknown type or missing declaration fails even on a lost device, while a lost device or zero
// primitives returns D3D_OK without drawing. Holds then checks the streams cover startVertex plus
// the vertices needed.
HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    GlPrimitive p{};
    if (!Primitive(type, primitiveCount, &p) || !declaration_) return D3DERR_INVALIDCALL;
    if (cooperation_ != Cooperation::Ok || primitiveCount == 0) return D3D_OK;
    auto* declaration = static_cast<VertexDeclaration*>(declaration_.get());
    if (!declaration->Holds(streams_, startVertex, static_cast<unsigned>(p.vertices))) return D3DERR_INVALIDCALL;
    if (!PrepareDraw(type)) return D3DERR_INVALIDCALL;
    if (!declaration->Bind(streams_, 0, 0)) return D3DERR_INVALIDCALL;
    glDrawArrays(p.mode, static_cast<GLint>(startVertex), p.vertices);
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex, UINT numVertices,
                                     UINT startIndex, UINT primitiveCount) {
    GlPrimitive p{};
    if (!Primitive(type, primitiveCount, &p) || !declaration_ || !indices_) return D3DERR_INVALIDCALL;
    auto* ib = static_cast<IndexBuffer*>(indices_.get());
    const UINT size = ib->IndexSize();
    // Computed in 64 bits so a large startIndex cannot wrap. For example, 16-bit indices in a
    // 600-byte buffer hold 300 indices, so startIndex 290 with 12 indices is rejected.
    if (static_cast<unsigned long long>(startIndex) + static_cast<unsigned>(p.vertices) > ib->Store().Length() / size)
        return D3DERR_INVALIDCALL;
    // The indices promise to stay within minVertexIndex .. + numVertices of the base.
    auto* declaration = static_cast<VertexDeclaration*>(declaration_.get());
    // A negative baseVertexIndex can push the first vertex below zero, which is rejected before
    // converting to unsigned.
    const long long first = static_cast<long long>(baseVertexIndex) + minVertexIndex;
    if (first < 0 || !declaration->Holds(streams_, static_cast<unsigned long long>(first), numVertices))
        return D3DERR_INVALIDCALL;
    if (cooperation_ != Cooperation::Ok || primitiveCount == 0) return D3D_OK;
    if (!PrepareDraw(type)) return D3DERR_INVALIDCALL;
    if (!declaration->Bind(streams_, ib->Store().GlName(), ib->Store().Serial()))
        return D3DERR_INVALIDCALL;
    // The last argument is a byte offset into the bound element buffer (startIndex × index size),
    // and GL adds baseVertexIndex to every index fetched.
    glDrawElementsBaseVertex(p.mode, p.vertices, size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * size), baseVertexIndex);
    return D3D_OK;
}

// Vertex bytes are vertices × stride. For example, a 4-triangle strip with stride 24 needs 6 × 24
// = 144 bytes.
HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData, UINT vertexStride) {
    GlPrimitive p{};
    if (!Primitive(type, primitiveCount, &p) || !vertexData || vertexStride == 0) return D3DERR_INVALIDCALL;
    return DrawUserData(type, primitiveCount, nullptr, D3DFMT_UNKNOWN, 0, vertexData,
                        static_cast<UINT>(p.vertices) * vertexStride, vertexStride);
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                       UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                       const void* vertexData, UINT vertexStride) {
    GlPrimitive p{};
    if (!Primitive(type, primitiveCount, &p) || !indexData || !vertexData || vertexStride == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    // Indices count from the start of vertexData, so the bytes run from vertex 0 to minVertexIndex
    // + numVertices. For example, 10 + 20 vertices at stride 16 is 480 bytes.
    return DrawUserData(type, primitiveCount, indexData, indexFormat, static_cast<UINT>(p.vertices), vertexData,
                        (minVertexIndex + numVertices) * vertexStride, vertexStride);
}

// Uploads the caller's vertices (and indices) into the device's own streaming buffers for this one
// draw, then draws from offset 0.
HRESULT Device::DrawUserData(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                             UINT indexCount, const void* vertexData, UINT vertexBytes, UINT vertexStride) {
    if (!declaration_) return D3DERR_INVALIDCALL;
    // Like D3D, a draw from user memory leaves stream 0 and the indices unset.
    streamBuffers_[0].Set(nullptr);
    indices_.Set(nullptr);
    // The bindings are cleared even when nothing is drawn, so a lost device or zero count leaves
    // the same state as a real draw.
    if (cooperation_ != Cooperation::Ok || primitiveCount == 0) return D3D_OK;
    if (!PrepareDraw(type)) return D3DERR_INVALIDCALL;
    Gl().BindArrayBuffer(userBuffer_);
    glBufferData(GL_ARRAY_BUFFER, vertexBytes, vertexData, GL_STREAM_DRAW);
    // Stream 0 points at the upload only for Bind, with a fresh serial so it never matches an
    // earlier binding of userBuffer_. It is emptied again straight after, consistent with stream 0
    // being unset.
    streams_[0] = {userBuffer_, NextBufferSerial(), 0, vertexStride, vertexBytes};
    const UINT indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    const unsigned long long indexSerial = indexData ? NextBufferSerial() : 0;
    bool bound = static_cast<VertexDeclaration*>(declaration_.get())->Bind(streams_, indexData ? userIndexBuffer_ : 0, indexSerial);
    streams_[0] = {};
    if (!bound) return D3DERR_INVALIDCALL;
    GlPrimitive p{};
    // The type was already validated by the caller, so the result is not checked again here.
    Primitive(type, primitiveCount, &p);
    if (indexData) {
        // The indices go into the element array buffer bound at this point, after Bind was given
        // userIndexBuffer_, and are read from offset 0. For example, 30 INDEX16 indices are 60
        // bytes.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount) * indexSize, indexData, GL_STREAM_DRAW);
        glDrawElements(p.mode, p.vertices, indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
    } else {
        glDrawArrays(p.mode, 0, p.vertices);
    }
    return D3D_OK;
}

}  // namespace platform::d3d9
