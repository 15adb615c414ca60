// A minimal PNG writer: one IDAT of zlib-deflated RGBA rows with filter 0.
#include <zlib.h>

#include <cstdio>

#include "backend/backend.h"

namespace platform::backend {
namespace {

// Writes `v` big-endian, most significant byte first: 13 becomes the bytes 0, 0, 0, 13.
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

// Lays out one PNG chunk as length, four-byte type, data, then a CRC taken from `start`, so it
// covers the type and data but not the length; `type` must have at least four characters.
void Chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    Put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    // Rows are read packed with no padding, each `width` * 4 bytes long; bytes past `height` rows
    // are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    return WritePngRows(path, width, height, [&](int y) { return rgba.data() + rowBytes * static_cast<size_t>(y); });
}

bool WritePngRows(const std::string& path, int width, int height, const PngRows& row) {
    if (width <= 0 || height <= 0) return false;
    // Deflated a row at a time: neither the filtered rows nor room for an incompressible frame are held.
    z_stream z{};
    if (deflateInit(&z, 6) != Z_OK) return false;
    std::vector<unsigned char> packed;
    unsigned char out[16384];
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Drains deflate into `out` until a pass leaves room in it, since a full buffer may mean more
    // output is pending. Only Z_FINISH must reach Z_STREAM_END; otherwise any result but
    // Z_STREAM_ERROR counts, including Z_BUF_ERROR when there was nothing to do.
    auto pump = [&](const unsigned char* data, size_t size, int flush) {
        z.next_in = const_cast<unsigned char*>(data);
        z.avail_in = static_cast<uInt>(size);
        int result = Z_OK;
        do {
            z.next_out = out;
            z.avail_out = sizeof out;
            result = deflate(&z, flush);
            packed.insert(packed.end(), out, out + (sizeof out - z.avail_out));
        } while (z.avail_out == 0 && result == Z_OK);
        return flush == Z_FINISH ? result == Z_STREAM_END : result != Z_STREAM_ERROR;
    };
    const unsigned char filter = 0;
    bool deflated = true;
    // Each row is fed as filter byte 0 and then its pixels, so a row 2 pixels wide is 9 bytes of
    // input.
    for (int y = 0; y < height && deflated; ++y)
        deflated = pump(&filter, 1, Z_NO_FLUSH) && pump(row(y), rowBytes, Z_NO_FLUSH);
    // Finishing with no input flushes what deflate still holds and writes the zlib trailer.
    deflated = deflated && pump(nullptr, 0, Z_FINISH);
    // Runs on success and failure alike, so zlib's state is freed either way.
    deflateEnd(&z);
    if (!deflated) return false;

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no filter choice, no interlace
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", packed);
    Chunk(file, "IEND", {});

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // A failed close counts as failure too, since buffered data may only be written out at close.
    return std::fclose(f) == 0 && ok;
}

}  // namespace platform::backend
