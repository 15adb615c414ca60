/*
 * Buffer contents live in a GL buffer object. Lock hands out a pointer into a copy in memory,
 * reading GL's contents back when that copy was dropped. The last Unlock of nested locks uploads
 * the one range that any writable lock touched. The vertex and index wrappers forward to their
 * store.
 */
#include "d3d9/buffers.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace platform::d3d9 {
// Starts at 1, so no buffer ever gets serial 0.
unsigned long long NextBufferSerial() {
    static unsigned long long next = 0;
    return ++next;
}

BufferStore::BufferStore(UINT length) : length_(length), bytes_(length), serial_(NextBufferSerial()) {
    glGenBuffers(1, &name_);
    // Uploads go through the copy-write target, which no draw state depends on.
    glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    glBufferData(GL_COPY_WRITE_BUFFER, length, bytes_.data(), GL_DYNAMIC_DRAW);
}

BufferStore::~BufferStore() { glDeleteBuffers(1, &name_); }

HRESULT BufferStore::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = nullptr;
    // Size 0 means up to the end: with length 100 and offset 30 it becomes 70, and an offset at or
    // past the end gives 0.
    if (size == 0) size = offset < Length() ? Length() - offset : 0;
    // Compares against Length() - offset instead of adding, so offset + size cannot wrap: with
    // length 100, offset 90 and size 20 the call fails.
    if (offset > Length() || size > Length() - offset) return D3DERR_INVALIDCALL;
    if (bytes_.empty()) {
        bytes_.resize(Length());
        glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
        glGetBufferSubData(GL_COPY_WRITE_BUFFER, 0, Length(), bytes_.data());
    }
    if (!(flags & D3DLOCK_READONLY) && size > 0) {
        if (dirtyBegin_ == dirtyEnd_) {
            dirtyBegin_ = offset, dirtyEnd_ = offset + size;
        } else {
            dirtyBegin_ = std::min(dirtyBegin_, offset);
            dirtyEnd_ = std::max(dirtyEnd_, offset + size);
        }
    }
    ++locks_;
    *data = bytes_.data() + offset;
    return D3D_OK;
}

HRESULT BufferStore::Unlock() {
    if (locks_ == 0) return D3DERR_INVALIDCALL;
    if (--locks_ > 0) return D3D_OK;
    if (dirtyBegin_ != dirtyEnd_) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
        if (dirtyBegin_ == 0 && dirtyEnd_ == Length())  // new storage: no wait for draws still reading the old
            glBufferData(GL_COPY_WRITE_BUFFER, Length(), bytes_.data(), GL_DYNAMIC_DRAW);
        else
            glBufferSubData(GL_COPY_WRITE_BUFFER, dirtyBegin_, dirtyEnd_ - dirtyBegin_, bytes_.data() + dirtyBegin_);
        dirtyBegin_ = dirtyEnd_ = 0;
        ++writes_;
    }
    // writes_ is still below 2 after the first upload, so a buffer filled once frees its copy;
    // swapping with an empty vector also releases the capacity. From the second upload on, the
    // buffer keeps its copy.
    if (writes_ < 2) std::vector<BYTE>().swap(bytes_);
    return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
}

}  // namespace platform::d3d9
