/*
 * Decodes uncompressed BMP files of 8, 24 or 32 bits per pixel into a DecodedImage: one uint32 per
 * pixel holding alpha, red, green and blue from the high byte down, with alpha always opaque and
 * rows top-down. Each header field, the palette and the pixel area are checked against the file
 * size before they are read. Any failure returns a reason prefixed with "BMP: ", and out is filled
 * only after every check passes.
 */
#include "d3dx9/bmp_reader.h"

#include <cstring>

namespace platform::d3dx9 {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// Fields are little-endian and are read byte by byte, so alignment and host byte order do not
// matter.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

DecodeResult Fail(const char* why) { return {false, std::string("BMP: ") + why}; }

uint32_t Opaque(uint8_t r, uint8_t g, uint8_t b) {
    return 0xff000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

}  // namespace

bool LooksLikeBmp(const uint8_t* data, size_t size) { return size >= 2 && data[0] == 'B' && data[1] == 'M'; }

DecodeResult DecodeBmp(const uint8_t* data, size_t size, DecodedImage& out) {
    if (!LooksLikeBmp(data, size)) return Fail("no 'BM' signature");
    if (size < kFileHeaderSize + kInfoHeaderSize) return Fail("file shorter than its headers");
    // The file header stores the offset of the pixel data at byte 10.
    const uint32_t pixelOffset = U32(data + 10);
    const uint8_t* info = data + kFileHeaderSize;
    const uint32_t infoSize = U32(info);
    if (infoSize < kInfoHeaderSize) return Fail("unsupported info header (older than BITMAPINFOHEADER)");
    // size is at least 54 here, so size - 14 cannot wrap.
    if (infoSize > size - kFileHeaderSize) return Fail("info header runs past the end of the file");
    const int32_t width = static_cast<int32_t>(U32(info + 4));
    const int32_t rawHeight = static_cast<int32_t>(U32(info + 8));
    const uint16_t planes = U16(info + 12);
    const uint16_t bits = U16(info + 14);
    const uint32_t compression = U32(info + 16);
    const uint32_t colorsUsed = U32(info + 32);
    if (planes != 1) return Fail("plane count is not 1");
    // INT32_MIN is refused because negating it overflows.
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return Fail("empty or negative width/height");
    const bool topDown = rawHeight < 0;
    const uint32_t w = static_cast<uint32_t>(width);
    const uint32_t h = static_cast<uint32_t>(topDown ? -rawHeight : rawHeight);
    if (!ImageSizeAccepted(w, h)) return Fail("image too large");
    if (bits != 8 && bits != 24 && bits != 32) return Fail("unsupported bit depth (8, 24 or 32 are read)");
    // 32-bit files often say BI_BITFIELDS with the standard masks; anything else is not plain BGRX.
    if (compression == kBiBitfields && bits == 32) {
        const bool v4Masks = infoSize >= 56;
        // Headers of 56 bytes or more carry the masks inside, at byte 40; a 40-byte header is
        // followed by them.
        const uint8_t* masks = v4Masks ? info + 40 : info + infoSize;
        if (masks + 12 > data + size) return Fail("bit-field masks run past the end of the file");
        if (U32(masks) != 0x00ff0000u || U32(masks + 4) != 0x0000ff00u || U32(masks + 8) != 0x000000ffu)
            return Fail("unsupported bit-field masks");
    } else if (compression != kBiRgb) {
        return Fail("compressed bitmaps are not supported");
    }

    uint32_t palette[256] = {};
    uint32_t paletteCount = 0;
    if (bits == 8) {
        // A colorsUsed of 0 means a full 256-entry palette.
        paletteCount = colorsUsed == 0 ? 256 : colorsUsed;
        if (paletteCount > 256) return Fail("palette larger than 256 entries");
        const size_t paletteStart = kFileHeaderSize + infoSize;
        if (paletteStart + size_t{paletteCount} * 4 > size) return Fail("palette runs past the end of the file");
        for (uint32_t i = 0; i < paletteCount; ++i) {
            const uint8_t* e = data + paletteStart + size_t{i} * 4;
            // Palette entries are stored as blue, green, red and a reserved byte, which is
            // ignored.
            palette[i] = Opaque(e[2], e[1], e[0]);
        }
    }

    // Rows are padded to 4 bytes. For w = 3 at 24 bits: (72 + 31) / 32 = 3 words, 12 bytes, of
    // which 3 are padding.
    const size_t rowBytes = ((size_t{w} * bits + 31) / 32) * 4;
    // pixelOffset is checked first so that size - pixelOffset cannot wrap.
    if (pixelOffset > size || rowBytes * h > size - pixelOffset) return Fail("pixel data runs past the end of the file");

    out.width = w;
    out.height = h;
    out.pixels.assign(size_t{w} * h, 0);
    for (uint32_t row = 0; row < h; ++row) {
        // Bottom-up files store the last row first, so output row 0 reads file row h - 1.
        const uint8_t* src = data + pixelOffset + rowBytes * (topDown ? row : h - 1 - row);
        uint32_t* dst = out.pixels.data() + size_t{row} * w;
        for (uint32_t x = 0; x < w; ++x) {
            if (bits == 8) {
                // An index past the palette has no colour: black, as a missing entry reads.
                const uint8_t i = src[x];
                dst[x] = i < paletteCount ? palette[i] : Opaque(0, 0, 0);
            } else {
                // At 32 bits the fourth byte is skipped and alpha is set to opaque.
                const uint8_t* p = src + size_t{x} * (bits / 8);
                dst[x] = Opaque(p[2], p[1], p[0]);
            }
        }
    }
    return {true, {}};
}

}  // namespace platform::d3dx9
