// ID3DXBuffer: bytes handed back by the library.
#include <cstring>
#include <new>
#include <vector>

#include "d3d9/com_object.h"
#include "platform/d3dx9core.h"

namespace {

class Buffer final : public platform::d3d9::ComObject<ID3DXBuffer> {
public:
    // The vector value-initialises its bytes, so a new buffer starts zeroed.
    explicit Buffer(DWORD size) : bytes_(size) {}
    void* GetBufferPointer() override { return bytes_.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(bytes_.size()); }

private:
    std::vector<unsigned char> bytes_;
};

}  // namespace

// If allocation fails, *buffer is set to null and E_OUTOFMEMORY is returned.
HRESULT D3DXCreateBuffer(DWORD size, LPD3DXBUFFER* buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = new (std::nothrow) Buffer(size);
    return *buffer ? S_OK : E_OUTOFMEMORY;
}
