// Textures from BMP and JPEG files: decoded here, then A8R8G8B8 in the managed pool with every
// mip level down to 1 x 1 filled by averaging.
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "d3dx9/bmp_reader.h"
#include "d3dx9/jpeg_reader.h"
#include "kernel/windows_path.h"
#include "platform/d3dx9tex.h"

namespace {

using platform::d3dx9::DecodedImage;

// The next level: each texel the mean of the (up to) 2 x 2 texels it covers.
DecodedImage HalfSize(const DecodedImage& in) {
    DecodedImage out;
    // A side of 1 stays 1 while the other keeps halving, so a 4 x 1 image becomes 2 x 1 and then 1
    // x 1.
    out.width = in.width > 1 ? in.width / 2 : 1;
    out.height = in.height > 1 ? in.height / 2 : 1;
    out.pixels.resize(size_t{out.width} * out.height);
    // sx and sy are the source steps: 2 where a side halves, 1 where it is already 1, so a
    // 1-texel-wide image averages only vertical pairs.
    const uint32_t sx = in.width > 1 ? 2 : 1, sy = in.height > 1 ? 2 : 1;
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x) {
            uint32_t sum[4] = {};
            for (uint32_t dy = 0; dy < sy; ++dy)
                for (uint32_t dx = 0; dx < sx; ++dx) {
                    const uint32_t p = in.pixels[size_t{y * sy + dy} * in.width + x * sx + dx];
                    // Each of the four packed bytes is summed on its own, so one channel never
                    // carries into the next.
                    for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xff;
                }
            const uint32_t n = sx * sy;
            uint32_t p = 0;
            // Adding n / 2 rounds to the nearest value: with n = 4 and a channel sum of 10, (10 +
            // 2) / 4 gives 3 rather than the truncated 2.
            for (int c = 0; c < 4; ++c) p |= ((sum[c] + n / 2) / n) << (8 * c);
            out.pixels[size_t{y} * out.width + x] = p;
        }
    return out;
}

UINT FullChainLength(uint32_t width, uint32_t height) {
    UINT levels = 1;
    // One level per halving of the longer side down to 1: 256 x 64 halves 8 times, giving 9
    // levels, the same chain HalfSize produces.
    for (uint32_t side = width > height ? width : height; side > 1; side /= 2) ++levels;
    return levels;
}

HRESULT Upload(IDirect3DTexture9* texture, UINT level, const DecodedImage& image) {
    D3DLOCKED_RECT locked{};
    // Locks the whole level; rows are copied one at a time because Pitch may be larger than width
    // * 4.
    const HRESULT hr = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    for (uint32_t y = 0; y < image.height; ++y)
        std::memcpy(static_cast<unsigned char*>(locked.pBits) + size_t(locked.Pitch) * y,
                    image.pixels.data() + size_t{y} * image.width, size_t{image.width} * 4);
    return texture->UnlockRect(level);
}

}  // namespace

HRESULT D3DXCreateTextureFromFileInMemory(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT size,
                                          LPDIRECT3DTEXTURE9* texture) {
    // Cleared before any other check, so every later failure leaves *texture null.
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device || !data) return D3DERR_INVALIDCALL;
    const auto* bytes = static_cast<const uint8_t*>(data);
    DecodedImage image;
    // Stays a failure when the bytes match neither signature, so unrecognised data ends at the
    // same INVALIDDATA return as a decoding error.
    platform::d3dx9::DecodeResult decoded{false, "neither a BMP nor a JPEG file"};
    if (platform::d3dx9::LooksLikeBmp(bytes, size)) decoded = platform::d3dx9::DecodeBmp(bytes, size, image);
    else if (platform::d3dx9::LooksLikeJpeg(bytes, size)) decoded = platform::d3dx9::DecodeJpeg(bytes, size, image);
    if (!decoded.ok) return D3DXERR_INVALIDDATA;

    const UINT levels = FullChainLength(image.width, image.height);
    IDirect3DTexture9* created = nullptr;
    HRESULT hr = device->CreateTexture(image.width, image.height, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                       &created, nullptr);
    if (FAILED(hr)) return hr;
    // Level 0 is the decoded image itself and each later level halves the one before it; the loop
    // stops at the first failed upload.
    for (UINT level = 0; level < levels && SUCCEEDED(hr); ++level) {
        if (level > 0) image = HalfSize(image);
        hr = Upload(created, level, image);
    }
    // A partly filled texture is released, so on failure nothing is handed out and *texture stays
    // null.
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    *texture = created;
    return S_OK;
}

HRESULT D3DXCreateTextureFromFileA(LPDIRECT3DDEVICE9 device, LPCSTR path, LPDIRECT3DTEXTURE9* texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!path) return D3DERR_INVALIDCALL;
    std::ifstream in(platform::kernel::ToNativePath(path), std::ios::binary);
    if (!in) return D3DERR_NOTFOUND;
    // Reads the whole file into memory; the check below keeps its size within the UINT parameter
    // of the in-memory loader.
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.empty() || bytes.size() > UINT32_MAX) return D3DXERR_INVALIDDATA;
    return D3DXCreateTextureFromFileInMemory(device, bytes.data(), static_cast<UINT>(bytes.size()), texture);
}
