// The device's D3D state: its defaults, and the Set/Get methods that record it for the draw path.
#include <algorithm>
#include <cstring>

#include "d3d9/buffers.h"
#include "d3d9/device.h"

namespace platform::d3d9 {
namespace {

// The default for world, view and projection, so an unset transform passes positions unchanged.
D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// The inverse of the draw path's AsFloat: stores a float state, such as the default point size
// 1.0, as its bits.
DWORD FloatBits(float f) {
    DWORD d;
    std::memcpy(&d, &f, sizeof(d));
    return d;
}

}  // namespace

// Zeroes every render and sampler state, then sets the non-zero D3D defaults. It also drops every
// bound texture, stream, index buffer, declaration and program. It reads parameters_, so the
// back-buffer size and depth-buffer flag there must already be the ones to draw with.
void Device::SetDefaultStates() {
    std::fill(std::begin(renderStates_), std::end(renderStates_), 0);
    DWORD* rs = renderStates_;
    rs[D3DRS_ZENABLE] = parameters_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    rs[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    // Everything is marked dirty so the next draw re-sends the new defaults rather than trusting
    // the cache.
    renderStatesDirty_ = viewportDirty_ = true;
    for (auto& stage : samplerStates_) {
        std::fill(std::begin(stage), std::end(stage), 0);
        stage[D3DSAMP_ADDRESSU] = stage[D3DSAMP_ADDRESSV] = stage[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        stage[D3DSAMP_MAGFILTER] = stage[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        stage[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        stage[D3DSAMP_MAXANISOTROPY] = 1;
    }
    samplersDirty_ = ~0u;
    for (auto& texture : textures_) texture.Set(nullptr);
    for (UINT s = 0; s < kStreamCount; ++s) {
        streamBuffers_[s].Set(nullptr);
        streams_[s] = {};
    }
    indices_.Set(nullptr);
    declaration_.Set(nullptr);
    fvf_ = 0;
    program_ = nullptr;
    world_ = view_ = projection_ = Identity();
    // The viewport and scissor both cover the whole back buffer, with a depth range of 0 to 1.
    viewport_ = {0, 0, parameters_.BackBufferWidth, parameters_.BackBufferHeight, 0.0f, 1.0f};
    scissor_ = {0, 0, static_cast<LONG>(parameters_.BackBufferWidth), static_cast<LONG>(parameters_.BackBufferHeight)};
}

// Only world, view and projection are kept; any other transform type is rejected.
HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD: world_ = *matrix; return D3D_OK;
    case D3DTS_VIEW: view_ = *matrix; return D3D_OK;
    case D3DTS_PROJECTION: projection_ = *matrix; return D3D_OK;
    default: return D3DERR_INVALIDCALL;
    }
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD: *matrix = world_; return D3D_OK;
    case D3DTS_VIEW: *matrix = view_; return D3D_OK;
    case D3DTS_PROJECTION: *matrix = projection_; return D3D_OK;
    default: return D3DERR_INVALIDCALL;
    }
}

// The viewport must be non-empty and lie inside the back buffer. For example, with a 1280-wide
// buffer, X 640 and Width 700 end at 1340 and are rejected.
HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
    if (!viewport || viewport->Width == 0 || viewport->Height == 0 ||
        viewport->X + viewport->Width > parameters_.BackBufferWidth ||
        viewport->Y + viewport->Height > parameters_.BackBufferHeight)
        return D3DERR_INVALIDCALL;
    viewport_ = *viewport;
    viewportDirty_ = true;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
    // Re-setting the current value returns early, so it does not force a re-apply at the next
    // draw.
    if (renderStates_[state] == value) return D3D_OK;
    renderStates_[state] = value;
    renderStatesDirty_ = true;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (state >= D3DRS_COUNT || !value) return D3DERR_INVALIDCALL;
    *value = renderStates_[state];
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
    if (stage >= kTextureStages || !texture) return D3DERR_INVALIDCALL;
    *texture = textures_[stage].get();
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    if (stage >= kTextureStages) return D3DERR_INVALIDCALL;
    if (textures_[stage].get() != texture) textures_[stage].Set(texture);
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    // Sampler state types start at 1, so index 0 of each stage's array is never read or written.
    if (sampler >= kTextureStages || type == 0 || type >= D3DSAMP_COUNT || !value) return D3DERR_INVALIDCALL;
    *value = samplerStates_[sampler][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    if (sampler >= kTextureStages || type == 0 || type >= D3DSAMP_COUNT) return D3DERR_INVALIDCALL;
    if (samplerStates_[sampler][type] == value) return D3D_OK;
    samplerStates_[sampler][type] = value;
    // One dirty bit per stage. For example, stage 3 sets 0x8.
    samplersDirty_ |= 1u << sampler;
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* rect) {
    // Empty rectangles (left == right) are accepted; only inverted ones fail. The scissor is
    // applied with the render states, hence that flag.
    if (!rect || rect->left > rect->right || rect->top > rect->bottom) return D3DERR_INVALIDCALL;
    scissor_ = *rect;
    renderStatesDirty_ = true;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* rect) {
    if (!rect) return D3DERR_INVALIDCALL;
    *rect = scissor_;
    return D3D_OK;
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration) {
    if (!declaration) return D3DERR_INVALIDCALL;
    // The context is made current first where possible; its result is not checked, and
    // *declaration receives Create's pointer whatever hr is.
    BeginGl();
    VertexDeclaration* d = nullptr;
    HRESULT hr = VertexDeclaration::Create(this, elements, &d);
    *declaration = d;
    return hr;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    if (declaration_.get() != declaration) declaration_.Set(declaration);
    // Clearing fvf_ makes GetFVF report 0 and stops a later SetFVF of the previous value from
    // being skipped as unchanged.
    fvf_ = 0;
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
    if (!declaration) return D3DERR_INVALIDCALL;
    *declaration = declaration_.get();
    if (*declaration) (*declaration)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf) {
    // Zero is ignored, and the same FVF with a declaration still set is a no-op. Otherwise the
    // declaration built for this FVF is reused from fvfDeclarations_, where it stays for the
    // device's life after its first creation.
    if (fvf == 0 || (fvf == fvf_ && declaration_)) return D3D_OK;
    auto found = fvfDeclarations_.find(fvf);
    if (found == fvfDeclarations_.end()) {
        BeginGl();
        VertexDeclaration* d = nullptr;
        HRESULT hr = VertexDeclaration::FromFvf(this, fvf, &d);
        if (FAILED(hr)) return hr;
        found = fvfDeclarations_.emplace(fvf, ComRef<IDirect3DVertexDeclaration9>(d)).first;
    }
    declaration_.Set(found->second.get());
    fvf_ = fvf;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = fvf_;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    if (stream >= kStreamCount) return D3DERR_INVALIDCALL;
    if (streamBuffers_[stream].get() != buffer) streamBuffers_[stream].Set(buffer);
    if (buffer) {
        const BufferStore& store = static_cast<VertexBuffer*>(buffer)->Store();
        // The store's GL name, serial and length are copied now, so the draw path reads this
        // snapshot rather than the buffer object.
        streams_[stream] = {store.GlName(), store.Serial(), offset, stride, store.Length()};
    } else {
        streams_[stream] = {};
    }
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) {
    if (stream >= kStreamCount || !buffer || !offset || !stride) return D3DERR_INVALIDCALL;
    *buffer = streamBuffers_[stream].get();
    if (*buffer) (*buffer)->AddRef();
    *offset = streams_[stream].offset;
    *stride = streams_[stream].stride;
    return D3D_OK;
}

// A null index buffer is accepted and clears the binding; DrawIndexedPrimitive then fails.
HRESULT Device::SetIndices(IDirect3DIndexBuffer9* indices) {
    if (indices_.get() != indices) indices_.Set(indices);
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** indices) {
    if (!indices) return D3DERR_INVALIDCALL;
    *indices = indices_.get();
    if (*indices) (*indices)->AddRef();
    return D3D_OK;
}

}  // namespace platform::d3d9
