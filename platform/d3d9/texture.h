#pragma once
// 2D textures with their mip levels. GL holds the texels; LockRect hands out a copy of the level
// (read back from GL once the level has been written), sent to the GL texture and dropped at
// UnlockRect. Rows run top-down, as D3D addresses them; GL's t = 0 is the first row, so texture
// coordinates need no flip.
#include <vector>

#include "d3d9/com_object.h"
#include "d3d9/device_child.h"
#include "d3d9/formats.h"

namespace platform::d3d9 {

class Texture final : public ComObject<IDirect3DTexture9>, public DeviceChild {
public:
    // D3DERR_INVALIDCALL for formats, sizes or usages this layer has no texture for.
    static HRESULT Create(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** out);
    ~Texture() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override { return GetDeviceOf(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels_.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    unsigned GlName() const { return name_; }

private:
    struct Level {
        UINT width, height;
        std::vector<BYTE> bytes;  // while locked
        bool locked = false, dirty = false, written = false;
    };
    Texture(Device* device, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : DeviceChild(device), usage_(usage), format_(format), pool_(pool) {}

    DWORD usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    GlFormat gl_;
    std::vector<Level> levels_;
    unsigned name_ = 0;
};

}  // namespace platform::d3d9
