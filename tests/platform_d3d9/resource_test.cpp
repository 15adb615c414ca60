// Reference counts, locks and declarations.
#include <cstring>
#include <vector>

#include "device_fixture.h"

namespace d3d9_test {
namespace {

using ResourceTest = DeviceTest;

// Checks the rules that resources keep on a Direct3D 9 device. These cover reference counts across
// binding and device release, bounds on locks and draws, locked memory keeping what was written in
// each listed format, and how vertex declarations relate to flexible vertex formats. Most tests
// create a windowed device into the fixture's device_ and managed-pool resources, which they
// release themselves. Refused calls are expected to return D3DERR_INVALIDCALL, and some tests also
// check that a failed call leaves its out pointer null.
TEST_F(ResourceTest, ReferenceCountsAndDevicesGoingFirst) {
    // A local device rather than device_, so the test can release it while its resources live on.
    IDirect3DDevice9* device = CreateWindowedDevice();
    ASSERT_NE(device, nullptr);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 3u);  // a full chain: 4, 2, 1
    // AddRef and Release return the new count. Starting from the creation reference, they give 2
    // and then 1.
    EXPECT_EQ(texture->AddRef(), 2u);
    EXPECT_EQ(texture->Release(), 1u);

    IDirect3DDevice9* owner = nullptr;
    ASSERT_EQ(texture->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, device);
    EXPECT_EQ(owner->Release(), 1u);  // GetDevice added one

    // A bound texture is held by the device.
    device->SetTexture(0, texture);
    // 3 counts the test's reference, the device's binding and this AddRef.
    EXPECT_EQ(texture->AddRef(), 3u);
    texture->Release();
    // Unbinding gives back the device's reference before the device is released.
    device->SetTexture(0, nullptr);

    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(32, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    // The buffer is still bound when the device is released, yet the count reaches 0. Resources
    // the device made or binds do not keep it alive.
    device->SetStreamSource(0, vb, 0, 16);
    EXPECT_EQ(device->Release(), 0u);
    // The device is gone: its resources still lock, but name no device.
    void* data = nullptr;
    EXPECT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    // owner still held the released device from the earlier GetDevice, so the null check proves
    // the failed call wrote it.
    EXPECT_EQ(vb->GetDevice(&owner), D3DERR_INVALIDCALL);
    EXPECT_EQ(owner, nullptr);
    // Only the test's own reference is left on each resource, so each release reaches 0.
    EXPECT_EQ(vb->Release(), 0u);
    EXPECT_EQ(texture->Release(), 0u);

    IDirect3D9* d3d = nullptr;
    device_ = CreateWindowedDevice();
    // GetDirect3D returns the object the fixture created, with a reference added.
    ASSERT_EQ(device_->GetDirect3D(&d3d), D3D_OK);
    EXPECT_EQ(d3d, d3d_);
    EXPECT_EQ(d3d->Release(), 2u);  // ours and the device's
}

TEST_F(ResourceTest, LocksStayInsideTheirResource) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    void* data = nullptr;
    // Offsets and sizes within the 64-byte buffer, where size 0 means to the end. {64, 0} is an
    // empty lock at the end, {16, 49} ends at 65, one byte past it, and {65, 0} starts past it.
    // {0xFFFFFFF0, 32} would wrap a 32-bit sum round to 16 and must still be refused.
    struct Case {
        UINT offset, size;
        HRESULT expected;
    } cases[] = {{0, 0, D3D_OK}, {16, 48, D3D_OK}, {64, 0, D3D_OK}, {16, 49, D3DERR_INVALIDCALL},
                 {65, 0, D3DERR_INVALIDCALL}, {0xFFFFFFF0u, 32, D3DERR_INVALIDCALL}};
    for (const Case& c : cases) {
        EXPECT_EQ(vb->Lock(c.offset, c.size, &data, 0), c.expected) << c.offset << "+" << c.size;
        // Only successful locks are unlocked, so each case starts with the buffer unlocked.
        if (c.expected == D3D_OK) {
            EXPECT_EQ(vb->Unlock(), D3D_OK);
        }
    }
    // Every lock has been paired with an unlock, so one more Unlock has nothing to release.
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    vb->Release();
    IDirect3DIndexBuffer9* ib = nullptr;
    // An index buffer takes only index formats, so a colour format is refused.
    EXPECT_EQ(device_->CreateIndexBuffer(12, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &ib, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(ib, nullptr);

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    // RECT right and bottom are exclusive, so right = 9 runs one column past the 8-texel width.
    RECT outside{4, 0, 9, 4};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    // Level 1 does not exist in a texture made with one level.
    EXPECT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    RECT inside{4, 1, 8, 4};
    ASSERT_EQ(texture->LockRect(0, &locked, &inside, 0), D3D_OK);
    // Pitch is the whole row of 8 texels * 4 bytes = 32, not the width of the 4-texel rectangle.
    EXPECT_EQ(locked.Pitch, 32);
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    texture->Release();
    // This device refuses the block-compressed format.
    EXPECT_EQ(device_->CreateTexture(8, 8, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr), D3DERR_INVALIDCALL);
}

// A lock hands out what the level holds: zeros when new, then what earlier locks wrote, in every
// texture format, whole or through a rectangle, mip levels a device made included.
TEST_F(ResourceTest, LockedTextureLevelsHoldWhatWasWritten) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    // Copies a level read-only into a vector of `bytes`, treating rows as packed. On lock failure
    // it returns an empty vector, so the comparison fails instead of copying from a bad pointer.
    auto read = [](IDirect3DTexture9* texture, UINT level, size_t bytes) {
        D3DLOCKED_RECT locked{};
        std::vector<unsigned char> out(bytes);
        if (texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK) return std::vector<unsigned char>{};
        std::memcpy(out.data(), locked.pBits, bytes);
        texture->UnlockRect(level);
        return out;
    };
    // Bytes per texel for each format, used to size level 0, level 1 and the rows of the quarter
    // rectangle.
    const struct {
        D3DFORMAT format;
        size_t bytesPerTexel;
    } formats[] = {{D3DFMT_A8R8G8B8, 4}, {D3DFMT_X8R8G8B8, 4}, {D3DFMT_R5G6B5, 2}, {D3DFMT_A1R5G5B5, 2},
                   {D3DFMT_X1R5G5B5, 2}, {D3DFMT_A4R4G4B4, 2}, {D3DFMT_A8, 1},         {D3DFMT_L8, 1},
                   {D3DFMT_A8L8, 2}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        IDirect3DTexture9* texture = nullptr;
        // Two levels, 8x4 and 4x2.
        ASSERT_EQ(device_->CreateTexture(8, 4, 2, 0, f.format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        const size_t pitch = 8 * f.bytesPerTexel, bytes = pitch * 4;
        EXPECT_EQ(read(texture, 0, bytes), std::vector<unsigned char>(bytes, 0));
        std::vector<unsigned char> texels(bytes);
        // i * 37 + 11 wraps at 256 and is distinct for every i below 256. The largest level here
        // has 8 * 4 * 4 = 128 bytes, so a shifted or misplaced copy shows up.
        for (size_t i = 0; i < bytes; ++i) texels[i] = static_cast<unsigned char>(i * 37 + 11);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        std::memcpy(locked.pBits, texels.data(), bytes);
        texture->UnlockRect(0);
        EXPECT_EQ(read(texture, 0, bytes), texels);
        // A rectangle of the bottom-right quarter: only it changes.
        const RECT quarter{4, 2, 8, 4};
        ASSERT_EQ(texture->LockRect(0, &locked, &quarter, 0), D3D_OK);
        // Each of the rectangle's two rows starts Pitch bytes after the last, Pitch being the
        // whole level's row. The expected copy gets the same bytes in row 2 + row, starting at
        // byte 4 * bytesPerTexel.
        for (size_t row = 0; row < 2; ++row) {
            auto* at = static_cast<unsigned char*>(locked.pBits) + row * static_cast<size_t>(locked.Pitch);
            std::memset(at, 0x5a, 4 * f.bytesPerTexel);
            std::memset(texels.data() + (2 + row) * pitch + 4 * f.bytesPerTexel, 0x5a, 4 * f.bytesPerTexel);
        }
        texture->UnlockRect(0);
        EXPECT_EQ(read(texture, 0, bytes), texels);
        // Level 1 (4x2) was never written and must still read as zeros. Writing level 0 does not
        // regenerate it.
        EXPECT_EQ(read(texture, 1, 4 * f.bytesPerTexel * 2), std::vector<unsigned char>(4 * f.bytesPerTexel * 2, 0));
        texture->Release();
    }

    IDirect3DTexture9* generated = nullptr;
    // With D3DUSAGE_AUTOGENMIPMAP the device fills the lower levels itself from level 0.
    ASSERT_EQ(device_->CreateTexture(2, 2, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &generated,
                                     nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(generated->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // All four texels are the same grey, so the 1x1 level 1 must be that grey whatever filter
    // builds it.
    const DWORD grey[4] = {0xff404040, 0xff404040, 0xff404040, 0xff404040};
    std::memcpy(locked.pBits, grey, sizeof grey);
    generated->UnlockRect(0);
    // An A8R8G8B8 texel lies in memory as B, G, R, A, so 0xff404040 reads back as 40 40 40 ff.
    EXPECT_EQ(read(generated, 1, 4), std::vector<unsigned char>({0x40, 0x40, 0x40, 0xff}));
    generated->Release();
}

// Filled once or rewritten again and again, a buffer's lock hands out what earlier locks wrote.
TEST_F(ResourceTest, LockedBuffersHoldWhatWasWritten) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    // Reads all 64 bytes read-only. It returns an empty vector on lock failure, so the comparison
    // fails.
    auto contents = [&] {
        void* data = nullptr;
        std::vector<unsigned char> out(64);
        if (vb->Lock(0, 0, &data, D3DLOCK_READONLY) != D3D_OK) return std::vector<unsigned char>{};
        std::memcpy(out.data(), data, out.size());
        vb->Unlock();
        return out;
    };
    // A new buffer reads as zeros.
    std::vector<unsigned char> expected(64, 0);
    EXPECT_EQ(contents(), expected);
    for (int write = 1; write <= 4; ++write) {
        SCOPED_TRACE(write);
        // Every other write covers a part only, the rest keeps what it held.
        const UINT offset = write % 2 ? 0 : 16, size = write % 2 ? 64 : 8;
        void* data = nullptr;
        ASSERT_EQ(vb->Lock(offset, size, &data, 0), D3D_OK);
        // write * 17 gives 17, 34, 51 and 68, a different value each time, so a stale copy is
        // caught.
        std::memset(data, write * 17, size);
        std::memset(expected.data() + offset, write * 17, size);
        ASSERT_EQ(vb->Unlock(), D3D_OK);
        EXPECT_EQ(contents(), expected);
    }
    vb->Release();
}

TEST_F(ResourceTest, DrawsStayInsideTheirBuffers) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0x30102, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    // 12 bytes of 16-bit indices are six indices, enough for two triangles.
    ASSERT_EQ(device_->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    device_->BeginScene();
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_POINTLIST, 0, 4), D3DERR_INVALIDCALL);  // no layout yet
    device_->SetFVF(0x30102);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_POINTLIST, 0, 4), D3DERR_INVALIDCALL);  // no stream
    // A stride of 16 over 64 bytes leaves room for exactly 4 vertices, 0 to 3.
    device_->SetStreamSource(0, vb, 0, 16);
    device_->SetIndices(ib);
    // start + count must stay within the 4 vertices. {3, 1} draws the last vertex, while {1, 4}
    // and {0, 5} would reach vertex 4.
    struct Case {
        UINT start, count;
        HRESULT expected;
    } points[] = {{0, 4, D3D_OK}, {3, 1, D3D_OK}, {1, 4, D3DERR_INVALIDCALL}, {0, 5, D3DERR_INVALIDCALL}};
    for (const Case& c : points)
        EXPECT_EQ(device_->DrawPrimitive(D3DPT_POINTLIST, c.start, c.count), c.expected) << c.start << "+" << c.count;
    // Two triangles read six indices from startIndex. The vertex range from base + minIndex,
    // vertices long, must stay within the 4 vertices: {1, 0, 3} covers 1 to 3, {0, 1, 4} reaches
    // 4, and a negative base is refused.
    struct IndexedCase {
        INT base;
        UINT minIndex, vertices, startIndex;
        HRESULT expected;
    } triangles[] = {{0, 0, 4, 0, D3D_OK},
                     {1, 0, 3, 0, D3D_OK},
                     {0, 0, 4, 1, D3DERR_INVALIDCALL},  // seven indices of six
                     {0, 1, 4, 0, D3DERR_INVALIDCALL},
                     {-1, 0, 4, 0, D3DERR_INVALIDCALL}};
    for (const IndexedCase& c : triangles)
        EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, c.base, c.minIndex, c.vertices, c.startIndex, 2),
                  c.expected)
            << c.base << " " << c.minIndex << " " << c.vertices << " " << c.startIndex;
    // Starting the stream at byte 16 leaves 48 bytes, room for 3 vertices, so 4 points no longer
    // fit.
    device_->SetStreamSource(0, vb, 16, 16);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_POINTLIST, 0, 4), D3DERR_INVALIDCALL);
    device_->EndScene();
    vb->Release();
    ib->Release();
}

TEST_F(ResourceTest, DeclarationsAndFlexibleFormats) {
    device_ = CreateWindowedDevice();
    ASSERT_NE(device_, nullptr);
    // Three float3 positions and two float1 texcoords packed at 0, 12, 24, 36 and 40. With the end
    // marker, that makes six elements.
    const D3DVERTEXELEMENT9 tentacle[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 1},
        {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 2},
        {0, 36, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 40, D3DDECLTYPE_FLOAT1, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(tentacle, &declaration), D3D_OK);
    UINT count = 0;
    // A null array asks only for the count, which includes the end marker.
    ASSERT_EQ(declaration->GetDeclaration(nullptr, &count), D3D_OK);
    EXPECT_EQ(count, 6u);
    device_->SetVertexDeclaration(declaration);
    IDirect3DVertexDeclaration9* current = nullptr;
    device_->GetVertexDeclaration(&current);
    EXPECT_EQ(current, declaration);
    // GetVertexDeclaration added a reference, which is released here along with the test's own.
    current->Release();
    declaration->Release();

    // POSITION with usage index 0 appears in two streams, and such a duplicate is refused.
    const D3DVERTEXELEMENT9 twice[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {1, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        D3DDECL_END(),
    };
    EXPECT_EQ(device_->CreateVertexDeclaration(twice, &declaration), D3DERR_INVALIDCALL);
    // declaration still held the released pointer, so the null check proves the failed call wrote
    // it.
    EXPECT_EQ(declaration, nullptr);

    // The particle format replaces the declaration; the bell format has a normal.
    for (DWORD fvf : {0x30102u, 0x112u}) {
        // Setting an FVF makes the device build a declaration from it, which GetVertexDeclaration
        // then hands out.
        ASSERT_EQ(device_->SetFVF(fvf), D3D_OK);
        DWORD current = 0;
        device_->GetFVF(&current);
        EXPECT_EQ(current, fvf);
        IDirect3DVertexDeclaration9* implicit = nullptr;
        device_->GetVertexDeclaration(&implicit);
        ASSERT_NE(implicit, nullptr);
        D3DVERTEXELEMENT9 elements[MAXD3DDECLLENGTH];
        implicit->GetDeclaration(elements, &count);
        implicit->Release();
        // The counts include the end marker.
        ASSERT_EQ(count, fvf == 0x30102u ? 3u : 4u);
        EXPECT_EQ(elements[0].Usage, D3DDECLUSAGE_POSITION);
        if (fvf == 0x30102u) {
            EXPECT_EQ(elements[1].Usage, D3DDECLUSAGE_TEXCOORD);
            EXPECT_EQ(elements[1].Type, D3DDECLTYPE_FLOAT1);
            // Offset 12 follows the 12-byte float3 position.
            EXPECT_EQ(elements[1].Offset, 12);
        } else {
            EXPECT_EQ(elements[1].Usage, D3DDECLUSAGE_NORMAL);
            EXPECT_EQ(elements[2].Type, D3DDECLTYPE_FLOAT2);
            // The texcoord at 24 follows a float3 position and a float3 normal, 12 bytes each.
            EXPECT_EQ(elements[2].Offset, 24);
        }
    }
    EXPECT_EQ(device_->SetFVF(0x004 /* pre-transformed */), D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace d3d9_test
