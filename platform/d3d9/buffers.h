#pragma once
// Vertex and index buffers: GL holds the contents; Lock hands out a copy in memory, sent to the GL
// buffer at Unlock. A buffer written through one lock (filled once) drops its copy after it, and a
// later lock reads GL's back; one written again keeps its copy, so that its locks never wait for
// draws still reading the GL buffer.
#include <vector>

#include "d3d9/com_object.h"
#include "d3d9/device_child.h"

namespace platform::d3d9 {

// A number no buffer content had before; draws compare these, not GL names.
unsigned long long NextBufferSerial();

class BufferStore {
public:
    explicit BufferStore(UINT length);
    ~BufferStore();
    BufferStore(const BufferStore&) = delete;
    BufferStore& operator=(const BufferStore&) = delete;

    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    UINT Length() const { return length_; }
    unsigned GlName() const { return name_; }
    unsigned long long Serial() const { return serial_; }

private:
    UINT length_;
    std::vector<BYTE> bytes_;  // empty once dropped
    unsigned name_ = 0;
    int writes_ = 0;
    unsigned long long serial_;
    int locks_ = 0;
    UINT dirtyBegin_ = 0, dirtyEnd_ = 0;
};

class VertexBuffer final : public ComObject<IDirect3DVertexBuffer9>, public DeviceChild {
public:
    VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
        : DeviceChild(device), store_(length), desc_{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf} {}

    HRESULT GetDevice(IDirect3DDevice9** device) override { return GetDeviceOf(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override { return store_.Lock(offset, size, data, flags); }
    HRESULT Unlock() override { return store_.Unlock(); }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    const BufferStore& Store() const { return store_; }

private:
    BufferStore store_;
    D3DVERTEXBUFFER_DESC desc_;
};

class IndexBuffer final : public ComObject<IDirect3DIndexBuffer9>, public DeviceChild {
public:
    IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : DeviceChild(device), store_(length), desc_{format, D3DRTYPE_INDEXBUFFER, usage, pool, length} {}

    HRESULT GetDevice(IDirect3DDevice9** device) override { return GetDeviceOf(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override { return store_.Lock(offset, size, data, flags); }
    HRESULT Unlock() override { return store_.Unlock(); }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    const BufferStore& Store() const { return store_; }
    UINT IndexSize() const { return desc_.Format == D3DFMT_INDEX32 ? 4 : 2; }

private:
    BufferStore store_;
    D3DINDEXBUFFER_DESC desc_;
};

}  // namespace platform::d3d9
