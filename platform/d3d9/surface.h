#pragma once
// Surfaces: a level of a texture, and a device's back buffer.
#include <vector>

#include "d3d9/com_object.h"
#include "platform/d3d9.h"

namespace platform::d3d9 {

class Device;
class Texture;

class TextureLevelSurface final : public ComObject<IDirect3DSurface9> {
public:
    TextureLevelSurface(Texture* texture, UINT level);
    ~TextureLevelSurface() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

private:
    Texture* texture_;  // one reference held
    UINT level_;
};

// The back buffer as it is when GetBackBuffer is called; a lockable one reads its pixels (top-down,
// in the back buffer's format) when locked.
class BackBufferSurface final : public ComObject<IDirect3DSurface9> {
public:
    BackBufferSurface(Device* device, const D3DSURFACE_DESC& desc, bool lockable);
    ~BackBufferSurface() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

private:
    Device* device_;  // one reference held
    D3DSURFACE_DESC desc_;
    bool lockable_;
    bool locked_ = false;
    std::vector<BYTE> pixels_;
};

}  // namespace platform::d3d9
