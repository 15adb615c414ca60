#include "d3dx9/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform::d3dx9 {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return: jump back out.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

void OnFatal(j_common_ptr info) {
    auto* mgr = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, mgr->message);
    std::longjmp(mgr->escape, 1);
}

// A warning means damaged data, which Decode refuses: stop at the first rather than decode the rest.
void OnMessage(j_common_ptr info, int level) {
    if (level < 0) OnFatal(info);
}

// Everything between setjmp and a longjmp lives here, in plain storage, so no destructor is skipped.
bool Decode(jpeg_decompress_struct& info, ErrorManager& err, const uint8_t* data, size_t size, DecodedImage& out,
            std::vector<uint8_t>& row) {
    if (setjmp(err.escape)) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Before jpeg_start_decompress, which allocates for the whole image (all of it for a progressive file).
    if (!ImageSizeAccepted(info.image_width, info.image_height)) {
        std::snprintf(err.message, sizeof err.message, "image size %ux%u out of range", info.image_width,
                      info.image_height);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = info.output_width;
    out.height = info.output_height;
    // Filled row by row: a short file that claims a large image touches no more than it holds.
    out.pixels.reserve(size_t{out.width} * out.height);
    row.resize(size_t{out.width} * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        const JDIMENSION y = info.output_scanline;
        if (jpeg_read_scanlines(&info, rows, 1) != 1) {
            std::snprintf(err.message, sizeof err.message, "data ends at row %u", y);
            return false;
        }
        out.pixels.resize(out.pixels.size() + out.width);
        uint32_t* dst = out.pixels.data() + size_t{y} * out.width;
        for (uint32_t x = 0; x < out.width; ++x)
            dst[x] = 0xff000000u | (uint32_t{row[x * 3]} << 16) | (uint32_t{row[x * 3 + 1]} << 8) | row[x * 3 + 2];
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

bool LooksLikeJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

DecodeResult DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out) {
    if (!LooksLikeJpeg(data, size)) return {false, "JPEG: no start-of-image marker"};
    jpeg_decompress_struct info{};
    ErrorManager err{};
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnFatal;
    err.base.emit_message = OnMessage;
    std::vector<uint8_t> row;
    DecodedImage image;
    const bool ok = Decode(info, err, data, size, image, row);
    jpeg_destroy_decompress(&info);
    if (!ok) return {false, std::string("JPEG: ") + err.message};
    out = std::move(image);
    return {true, {}};
}

}  // namespace platform::d3dx9
