/*
 * Turns the in-memory pictures into files in two formats. An 8-bit palettised BMP is built whole
 * in a byte buffer and written with one fwrite. A JPEG is streamed through libjpeg's stdio
 * destination. Both functions open the file as a unique_ptr that closes it on return, and report
 * false when the file cannot be opened or written. The little-endian helpers lay out the BMP
 * header fields.
 */
#include "image_files.h"

#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace images {
namespace {

// Appends the low 16 bits least significant byte first, the order BMP header fields use.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool WriteBmp8(const std::string& path, const IndexedImage& image) {
    // Rows are padded to a multiple of 4 bytes: width 91 gives (91 + 3) & ~3 = 92, one pad byte.
    const uint32_t rowBytes = (static_cast<uint32_t>(image.width) + 3) & ~3u;
    // 14-byte file header, 40-byte info header and 1024 palette bytes put the pixels at 1078.
    const uint32_t pixelOffset = 14 + 40 + 256 * 4;
    const uint32_t fileSize = pixelOffset + rowBytes * static_cast<uint32_t>(image.height);
    std::vector<uint8_t> b;
    b.reserve(fileSize);
    b.push_back('B');
    b.push_back('M');
    Put32(b, fileSize);
    Put32(b, 0);
    Put32(b, pixelOffset);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(image.width));
    Put32(b, static_cast<uint32_t>(image.height));  // positive: bottom-up
    Put16(b, 1);
    Put16(b, 8);
    Put32(b, 0);  // BI_RGB
    Put32(b, rowBytes * static_cast<uint32_t>(image.height));
    Put32(b, 2835);  // 72 dpi
    Put32(b, 2835);
    Put32(b, 256);
    Put32(b, 0);
    for (const Rgb& c : image.palette) {
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        b.push_back(0);
    }
    // The positive height declares bottom-up rows, so the last source row is written first.
    for (int y = image.height - 1; y >= 0; --y) {
        const uint8_t* row = image.indices.data() + static_cast<size_t>(y) * image.width;
        b.insert(b.end(), row, row + image.width);
        b.resize(b.size() + (rowBytes - image.width), 0);
    }
    File f(std::fopen(path.c_str(), "wb"));
    // A failed open or a short write returns false.
    return f && std::fwrite(b.data(), 1, b.size(), f.get()) == b.size();
}

bool WriteJpeg(const std::string& path, const RgbImage& image, int quality) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);  // a build tool: libjpeg's default exit on error is acceptable
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f.get());
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Set after jpeg_set_defaults, which would otherwise reset the sampling factors.
    info.comp_info[0].h_samp_factor = 2;  // 4:2:0
    info.comp_info[0].v_samp_factor = 2;
    info.comp_info[1].h_samp_factor = info.comp_info[1].v_samp_factor = 1;
    info.comp_info[2].h_samp_factor = info.comp_info[2].v_samp_factor = 1;
    info.restart_interval = 16;
    info.write_JFIF_header = TRUE;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
    // One scanline at a time, repacked from Rgb structs into tightly packed r, g, b bytes.
    while (info.next_scanline < info.image_height) {
        const Rgb* src = image.pixels.data() + static_cast<size_t>(info.next_scanline) * image.width;
        for (int x = 0; x < image.width; ++x) {
            row[x * 3] = src[x].r;
            row[x * 3 + 1] = src[x].g;
            row[x * 3 + 2] = src[x].b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fflush(f.get()) == 0;
}

}  // namespace images
