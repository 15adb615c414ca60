/*
 * Creates GL 2D textures with every level allocated and zeroed up front, and serves D3D locks from
 * a per-level byte vector. LockRect fills that vector from GL only when the level has been written
 * before. UnlockRect uploads it when the lock was not read-only, then frees it. Each GL texture
 * call goes through BindForUpload, which uses the upload unit.
 */
#include "d3d9/texture.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "d3d9/gl_state.h"
#include "d3d9/surface.h"

namespace platform::d3d9 {
namespace {

// Binds on the upload unit, whatever the cached state believes.
void BindForUpload(unsigned name) {
    // The cached active unit is set to match, so later device code that compares against the cache
    // sees the unit that is really active.
    glActiveTexture(kUploadUnit);
    Gl().activeUnit = kUploadUnit;
    glBindTexture(GL_TEXTURE_2D, name);
    // Staging rows are packed at width * bytesPerPixel with no padding, so the unpack alignment of
    // 1 and row length of 0 match that layout.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

}  // namespace

HRESULT Texture::Create(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, IDirect3DTexture9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    GlFormat gl = TextureFormat(format);
    const UINT maxSize = static_cast<UINT>(Limits().maxTextureSize);
    if (gl.bytesPerPixel == 0 || width == 0 || height == 0 || width > maxSize || height > maxSize ||
        (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)))
        return D3DERR_INVALIDCALL;
    UINT full = 1;
    // Counts the full mip chain with halving rounded down and clamped to 1. For 8x2 the levels are
    // 8x2, 4x1, 2x1 and 1x1, so full is 4.
    for (UINT w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2)) ++full;
    if (levels > full) return D3DERR_INVALIDCALL;
    if (levels == 0 || (usage & D3DUSAGE_AUTOGENMIPMAP)) levels = full;
    auto* t = new Texture(device, usage, format, pool);
    t->gl_ = gl;
    glGenTextures(1, &t->name_);
    BindForUpload(t->name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Limits sampling to the levels that were allocated, so a shorter chain than the full one
    // still counts as complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, gl.swizzle);
    // Every level starts zeroed. Calloc: a large block comes as zero pages that are never written.
    const std::unique_ptr<void, decltype(&std::free)> zeros(
        std::calloc(static_cast<size_t>(width) * height, gl.bytesPerPixel), &std::free);
    // Release destroys the half-built texture, which deletes its GL name.
    if (!zeros) {
        t->Release();
        return E_OUTOFMEMORY;
    }
    UINT w = width, h = height;
    // The zero block is sized for level 0, the largest level, so it covers every smaller level.
    for (UINT i = 0; i < levels; ++i, w = std::max(1u, w / 2), h = std::max(1u, h / 2)) {
        t->levels_.push_back({w, h, {}});
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(gl.internalFormat), static_cast<GLsizei>(w),
                     static_cast<GLsizei>(h), 0, gl.format, gl.type, zeros.get());
    }
    *out = t;
    return D3D_OK;
}

Texture::~Texture() {
    // Any cached unit binding that holds this name is reset, so a later texture that gets the same
    // GL name is bound again rather than skipped as already bound.
    for (unsigned& bound : Gl().texture)
        if (bound == name_) bound = GlState::kUnknown;
    glDeleteTextures(1, &name_);
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level >= levels_.size() || !desc) return D3DERR_INVALIDCALL;
    *desc = {format_, D3DRTYPE_SURFACE, usage_, pool_, D3DMULTISAMPLE_NONE, 0, levels_[level].width,
             levels_[level].height};
    return D3D_OK;
}

// Each call makes a new surface that holds its own reference to this texture.
HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= levels_.size()) return D3DERR_INVALIDCALL;
    *surface = new TextureLevelSurface(this, level);
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    if (level >= levels_.size() || !locked || levels_[level].locked) return D3DERR_INVALIDCALL;
    Level& l = levels_[level];
    const UINT pitch = l.width * gl_.bytesPerPixel;
    size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            static_cast<UINT>(rect->right) > l.width || static_cast<UINT>(rect->bottom) > l.height)
            return D3DERR_INVALIDCALL;
        // The pitch stays that of the full row. For a rect at left 2, top 1 on an 8-wide level
        // with 4 bytes per pixel, the pitch is 32 and the offset is 32 + 8 = 40.
        offset = static_cast<size_t>(rect->top) * pitch + static_cast<size_t>(rect->left) * gl_.bytesPerPixel;
    }
    // The whole level is staged whatever the rect. The vector was freed at the last unlock, so
    // resize yields zeros, which is what an unwritten level holds.
    l.bytes.resize(static_cast<size_t>(pitch) * l.height);
    if (l.written) {
        BindForUpload(name_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), gl_.format, gl_.type, l.bytes.data());
    }
    l.locked = true;
    if (!(flags & D3DLOCK_READONLY)) l.dirty = true;
    locked->Pitch = static_cast<INT>(pitch);
    locked->pBits = l.bytes.data() + offset;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level) {
    if (level >= levels_.size() || !levels_[level].locked) return D3DERR_INVALIDCALL;
    Level& l = levels_[level];
    l.locked = false;
    if (l.dirty) {
        l.dirty = false;
        l.written = true;
        BindForUpload(name_);
        // The whole level is uploaded even when only a rect was locked; the bytes outside it came
        // from the read-back or are zero.
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(l.width),
                        static_cast<GLsizei>(l.height), gl_.format, gl_.type, l.bytes.data());
        if (level == 0 && (usage_ & D3DUSAGE_AUTOGENMIPMAP)) {
            // Regenerates every level from level 0 and marks them all written, so a later lock of
            // any level reads the generated texels back.
            glGenerateMipmap(GL_TEXTURE_2D);
            for (Level& generated : levels_) generated.written = true;
        }
    }
    // Swapping with an empty vector frees the capacity; clear would keep it.
    std::vector<BYTE>().swap(l.bytes);
    return D3D_OK;
}

}  // namespace platform::d3d9
