/*
 * Implements two IDirect3DSurface9 objects. TextureLevelSurface forwards each call to its texture
 * with the level fixed, and holds a texture reference for its whole life. BackBufferSurface
 * returns the description it was built with and, when locked, copies the back buffer through the
 * device into a byte vector that it owns.
 */
#include "d3d9/surface.h"

#include "d3d9/device.h"
#include "d3d9/texture.h"

namespace platform::d3d9 {

TextureLevelSurface::TextureLevelSurface(Texture* texture, UINT level) : texture_(texture), level_(level) {
    texture_->AddRef();
}

TextureLevelSurface::~TextureLevelSurface() { texture_->Release(); }

HRESULT TextureLevelSurface::GetDevice(IDirect3DDevice9** device) { return texture_->GetDevice(device); }

HRESULT TextureLevelSurface::GetDesc(D3DSURFACE_DESC* desc) { return texture_->GetLevelDesc(level_, desc); }

HRESULT TextureLevelSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    return texture_->LockRect(level_, locked, rect, flags);
}

HRESULT TextureLevelSurface::UnlockRect() { return texture_->UnlockRect(level_); }

BackBufferSurface::BackBufferSurface(Device* device, const D3DSURFACE_DESC& desc, bool lockable)
    : device_(device), desc_(desc), lockable_(lockable) {
    device_->AddRef();
}

BackBufferSurface::~BackBufferSurface() { device_->Release(); }

HRESULT BackBufferSurface::GetDevice(IDirect3DDevice9** device) {
    if (!device) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

HRESULT BackBufferSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
}

HRESULT BackBufferSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
    // Only whole-surface locks are served: a non-null rect is refused, as is a second lock before
    // UnlockRect; the flags are ignored.
    if (!locked || !lockable_ || locked_ || rect) return D3DERR_INVALIDCALL;
    UINT pitch = 0;
    // ReadBackBuffer fills pixels_ and gives the row pitch, and pBits points into that copy, so
    // writes to it never reach the back buffer.
    if (!device_->ReadBackBuffer(&pixels_, &pitch)) return D3DERR_INVALIDCALL;
    locked_ = true;
    locked->Pitch = static_cast<INT>(pitch);
    locked->pBits = pixels_.data();
    return D3D_OK;
}

HRESULT BackBufferSurface::UnlockRect() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
}

}  // namespace platform::d3d9
