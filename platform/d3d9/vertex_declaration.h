#pragma once
// Vertex declarations as GL vertex arrays. Each declaration owns one vertex array whose attribute
// locations come from vertex_input.h; a draw re-points only the streams whose buffer, offset or
// stride changed since that array last drew.
#include <vector>

#include "d3d9/com_object.h"
#include "d3d9/device_child.h"

namespace platform::d3d9 {

constexpr UINT kStreamCount = 16;

// Buffers are told apart by serial number: GL reuses the names of deleted buffers.
struct StreamSource {
    unsigned buffer = 0;  // GL name, 0 when the stream is empty
    unsigned long long serial = 0;
    UINT offset = 0, stride = 0;
    UINT length = 0;  // bytes in the buffer
    bool operator==(const StreamSource&) const = default;
};

class VertexDeclaration final : public ComObject<IDirect3DVertexDeclaration9>, public DeviceChild {
public:
    // Null with D3DERR_INVALIDCALL when an element has no vertex input or no known type.
    static HRESULT Create(Device* device, const D3DVERTEXELEMENT9* elements, VertexDeclaration** out);
    // The declaration of a flexible vertex format; D3DERR_INVALIDCALL for parts without an input.
    static HRESULT FromFvf(Device* device, DWORD fvf, VertexDeclaration** out);
    ~VertexDeclaration() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override { return GetDeviceOf(device); }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;

    bool HasInput(int location) const { return (inputs_ >> location) & 1; }
    // Whether vertices first .. first + count - 1 lie inside every stream the declaration reads.
    bool Holds(const StreamSource* streams, unsigned long long first, unsigned long long count) const;
    // Binds the vertex array and points it at the streams; false when a used stream is empty.
    bool Bind(const StreamSource* streams, unsigned indexBuffer, unsigned long long indexSerial);

private:
    explicit VertexDeclaration(Device* device) : DeviceChild(device) {}

    std::vector<D3DVERTEXELEMENT9> elements_;  // without the end marker
    unsigned vertexArray_ = 0;
    unsigned inputs_ = 0;    // bit per location
    unsigned streams_ = 0;   // bit per stream used
    UINT extent_[kStreamCount] = {};  // bytes of a vertex each stream is read for
    StreamSource bound_[kStreamCount];
    unsigned long long boundIndexSerial_ = 0;
};

}  // namespace platform::d3d9
