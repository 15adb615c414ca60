// The BMP and JPEG readers: the pixel layouts they read, and damaged files they refuse.
#include <sys/resource.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "d3dx9/bmp_reader.h"
#include "d3dx9/jpeg_reader.h"

using platform::d3dx9::DecodedImage;
using platform::d3dx9::DecodeBmp;
using platform::d3dx9::DecodeJpeg;

namespace {

// Appends the low bytes of v, least significant first; Put(b, 0x1234, 2) appends 0x34 then 0x12.
void Put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// What Bmp writes: the size, bits per pixel, the stored rows, an optional palette, and the
// compression field, which is 0 by default.
struct BmpSpec {
    int32_t width, height;  // height < 0: top-down
    uint16_t bits;
    std::vector<std::vector<uint8_t>> rows;  // as stored, without padding
    std::vector<uint32_t> palette;           // 0x00RRGGBB
    uint32_t compression = 0;
};

// Writes a 14-byte file header, a 40-byte info header, the palette and the rows, each row padded
// with zeros to a multiple of 4 bytes. The fields sit at offset 2 (file size), 10 (pixel offset),
// 14 (header size), 18 (width), 22 (height), 26 (planes), 28 (bits), 30 (compression) and 46
// (palette count). These are the offsets the damage cases patch.
std::vector<uint8_t> Bmp(const BmpSpec& s) {
    // Row stride rounds the bits up to whole 32-bit words: width 3 at 8 bits gives (24 + 31) / 32
    // * 4 = 4 bytes, one of them padding.
    const size_t rowBytes = ((size_t(s.width) * s.bits + 31) / 32) * 4;
    const uint32_t offset = 14 + 40 + uint32_t(s.palette.size()) * 4;
    std::vector<uint8_t> b{'B', 'M'};
    Put(b, offset + uint32_t(rowBytes * s.rows.size()), 4);
    Put(b, 0, 4);
    Put(b, offset, 4);
    for (uint32_t v : {40u, uint32_t(s.width), uint32_t(s.height)}) Put(b, v, 4);
    Put(b, 1, 2);
    Put(b, s.bits, 2);
    // Compression, an image size of 0, the resolution on both axes, the palette count, and 0
    // important colours.
    for (uint32_t v : {s.compression, 0u, 2835u, 2835u, uint32_t(s.palette.size()), 0u}) Put(b, v, 4);
    for (uint32_t c : s.palette) Put(b, c, 4);  // B, G, R, 0 in little-endian order
    for (const auto& row : s.rows) {
        b.insert(b.end(), row.begin(), row.end());
        b.resize(b.size() + rowBytes - row.size(), 0);
    }
    return b;
}

// Uses EXPECT rather than ASSERT, so a refusal is reported with its error while the test still
// compares whatever image holds.
DecodedImage MustDecode(const std::vector<uint8_t>& bytes) {
    DecodedImage image;
    const auto result = DecodeBmp(bytes.data(), bytes.size(), image);
    EXPECT_TRUE(result.ok) << result.error;
    return image;
}

// A 3 x 2 image at 8 bits, with a positive height so the rows are stored bottom first; the palette
// is red, green, blue.
const BmpSpec kPalettised{3, 2, 8, {{0, 1, 2}, {2, 2, 0}}, {0xff0000, 0x00ff00, 0x0000ff}};

}  // namespace

// One parameter of the layout suite: a name for the test, the file to build, and the pixels
// expected from it.
struct BmpLayout {
    const char* name;
    BmpSpec spec;
    std::vector<uint32_t> pixels;  // top row first
};

// Lets gtest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const BmpLayout& layout, std::ostream* out) { *out << layout.name; }

class BmpLayouts : public testing::TestWithParam<BmpLayout> {};

// Each pixel arrives as 0xAARRGGBB with alpha 0xff. A 24-bit row stores blue, green, red, so
// Rgb24's bytes 1, 2, 3 read as 0xff030201.
TEST_P(BmpLayouts, DecodeToOpaqueRowsFromTheTop) {
    const DecodedImage image = MustDecode(Bmp(GetParam().spec));
    EXPECT_EQ(image.width, uint32_t(GetParam().spec.width));
    EXPECT_EQ(image.pixels, GetParam().pixels);
}

// Palettised8BottomUp traced: the second stored row {2, 2, 0} is the top one and reads blue, blue,
// red, then {0, 1, 2} reads red, green, blue. The TopDown case stores the same rows with height
// -2, so they come out in stored order.
INSTANTIATE_TEST_SUITE_P(
    Bmp, BmpLayouts,
    testing::Values(
        // Bottom-up: the last stored row is the top one. Width 3 exercises the row padding.
        BmpLayout{"Palettised8BottomUp", kPalettised,
                  {0xff0000ff, 0xff0000ff, 0xffff0000, 0xffff0000, 0xff00ff00, 0xff0000ff}},
        BmpLayout{"Palettised8TopDown",
                  {3, -2, 8, {{0, 1, 2}, {2, 2, 0}}, {0xff0000, 0x00ff00, 0x0000ff}},
                  {0xffff0000, 0xff00ff00, 0xff0000ff, 0xff0000ff, 0xff0000ff, 0xffff0000}},
        // An index past the palette's two entries reads black.
        BmpLayout{"IndexPastThePalette", {2, 1, 8, {{1, 7}}, {0x000000, 0x123456}}, {0xff123456, 0xff000000}},
        BmpLayout{"Rgb24", {3, 1, 24, {{1, 2, 3, 4, 5, 6, 7, 8, 9}}, {}}, {0xff030201, 0xff060504, 0xff090807}},
        BmpLayout{"Rgb32IgnoresTheFourthByte", {1, -2, 32, {{1, 2, 3, 0}, {4, 5, 6, 99}}, {}},
                  {0xff030201, 0xff060504}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case breaks one thing in the good palettised file and expects a refusal whose error
// contains a key word.
TEST(BmpReader, RefusesDamagedFiles) {
    const std::vector<uint8_t> good = Bmp(kPalettised);
    // Copies the good file and writes value little-endian at offset at, over the given number of
    // bytes.
    auto with = [&](size_t at, uint32_t value, int bytes) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // Thirty bytes stop inside the 54 bytes of headers, and dropping the last byte cuts the padded
    // pixel rows short. 0x80000000 is the one 32-bit height whose negation does not fit in int32.
    const Case cases[] = {
        {"empty", {}, "signature"},
        {"headers cut", std::vector<uint8_t>(good.begin(), good.begin() + 30), "shorter"},
        {"pixels cut", std::vector<uint8_t>(good.begin(), good.end() - 1), "pixel data"},
        {"core header", with(14, 12, 4), "info header"},
        {"info header too long", with(14, 4000, 4), "info header"},
        {"zero width", with(18, 0, 4), "width"},
        {"width too large", with(18, 100000, 4), "too large"},
        {"most negative height", with(22, 0x80000000u, 4), "height"},
        {"4 bits", with(28, 4, 2), "bit depth"},
        {"RLE", with(30, 1, 4), "compressed"},
        {"palette of 300", with(46, 300, 4), "palette"},
        {"pixel offset past the end", with(10, 0xfffffff0u, 4), "pixel data"},
        {"two planes", with(26, 2, 2), "plane"},
    };
    for (const Case& c : cases) {
        DecodedImage image;
        const auto result = DecodeBmp(c.bytes.data(), c.bytes.size(), image);
        EXPECT_FALSE(result.ok) << c.what;
        // The error text must contain the case's key word, and the message shows the full error
        // when it does not.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.what << ": " << result.error;
    }
}

// Compression 3 with the masks 0x00ff0000, 0x0000ff00 and 0x000000ff must decode like plain 32-bit
// rows, and a changed mask must be refused.
TEST(BmpReader, BitfieldsOnlyWithTheStandardMasks) {
    BmpSpec spec{1, 1, 32, {{10, 20, 30, 0}}, {}, 3};
    std::vector<uint8_t> b = Bmp(spec);
    // BI_BITFIELDS puts three masks after the 40-byte header; shift the pixels behind them.
    const uint32_t masks[3] = {0x00ff0000, 0x0000ff00, 0x000000ff};
    std::vector<uint8_t> m;
    for (uint32_t v : masks) Put(m, v, 4);
    // Inserted right after the 54 bytes of headers. Only the low byte of the pixel offset at 10
    // needs raising to 66, since 54 left its upper three bytes zero.
    b.insert(b.begin() + 54, m.begin(), m.end());
    b[10] = 54 + 12;
    // Stored bytes 10, 20, 30 are blue, green, red, giving 0x1e, 0x14, 0x0a behind alpha 0xff.
    EXPECT_EQ(MustDecode(b).pixels, std::vector<uint32_t>{0xff1e140a});
    // Offset 54 is the red mask's low byte, so the mask becomes 0x00ff001f.
    b[54] = 0x1f;  // red mask no longer 0x00ff0000
    DecodedImage image;
    EXPECT_FALSE(DecodeBmp(b.data(), b.size(), image).ok);
}

namespace {

// Encodes a width x height image of one solid colour to JPEG in memory with libjpeg at quality 95,
// either baseline or progressive. jpeg_mem_dest allocates the output buffer, which is copied into
// a vector and then freed.
std::vector<uint8_t> Jpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b, bool progressive = false) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    // Puts a restart marker after every MCU.
    info.restart_interval = 1;
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int x = 0; x < width; ++x) row[x * 3] = r, row[x * 3 + 1] = g, row[x * 3 + 2] = b;
    // Feeds the same row until next_scanline reaches the height.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(out, out + size);
    free(out);
    return bytes;
}

}  // namespace

// A solid 24 x 16 colour must decode to that colour within 3 per channel, the allowance for lossy
// coding, with alpha 0xff.
TEST(JpegReader, DecodesToOpaqueRgb) {
    const std::vector<uint8_t> bytes = Jpeg(24, 16, 200, 100, 50);
    DecodedImage image;
    const auto result = DecodeJpeg(bytes.data(), bytes.size(), image);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(image.width, 24u);
    ASSERT_EQ(image.height, 16u);
    for (uint32_t p : image.pixels) {
        EXPECT_EQ(p >> 24, 0xffu);
        EXPECT_NEAR(int((p >> 16) & 0xff), 200, 3);
        EXPECT_NEAR(int((p >> 8) & 0xff), 100, 3);
        EXPECT_NEAR(int(p & 0xff), 50, 3);
    }
}

TEST(JpegReader, RefusesTruncatedAndDamagedData) {
    const std::vector<uint8_t> good = Jpeg(64, 64, 10, 200, 90);
    // Cuts the file at 2 bytes, 20 bytes, half, and all but the last 2 bytes, which in a JPEG hold
    // the end-of-image marker. Every cut must be refused.
    for (size_t keep : {size_t(2), size_t(20), good.size() / 2, good.size() - 2}) {
        DecodedImage image;
        EXPECT_FALSE(DecodeJpeg(good.data(), keep, image).ok) << "kept " << keep;
    }
    // Damage after the headers: a marker where the entropy-coded data should be.
    std::vector<uint8_t> damaged = good;
    // Writes sixteen 0xff bytes starting from the middle of the file.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i) damaged[i] = 0xff;
    DecodedImage image;
    const auto result = DecodeJpeg(damaged.data(), damaged.size(), image);
    EXPECT_FALSE(result.ok);
    // Errors from the JPEG reader start with "JPEG: ".
    EXPECT_EQ(result.error.rfind("JPEG: ", 0), 0u) << result.error;
    // 13 is the length of the text, which starts with the BMP signature.
    EXPECT_FALSE(DecodeJpeg(reinterpret_cast<const uint8_t*>("BM not a jpeg"), 13, image).ok);
}

// A small progressive file whose frame header claims another size, as a hostile file would.
std::vector<uint8_t> ProgressiveClaiming(uint32_t width, uint32_t height) {
    // Makes a real 16 x 16 progressive file, then finds the SOF2 marker 0xff 0xc2 and overwrites
    // its big-endian height at +5 and width at +7. The bound i + 9 < size keeps byte i + 8 inside
    // the file.
    std::vector<uint8_t> bytes = Jpeg(16, 16, 30, 60, 90, true);
    for (size_t i = 0; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xff && bytes[i + 1] == 0xc2) {  // SOF2: length, precision, height, width
            bytes[i + 5] = uint8_t(height >> 8), bytes[i + 6] = uint8_t(height);
            bytes[i + 7] = uint8_t(width >> 8), bytes[i + 8] = uint8_t(width);
            return bytes;
        }
    }
    // Reached only when no SOF2 marker is found, in which case the file is returned unchanged.
    ADD_FAILURE() << "no progressive frame header";
    return bytes;
}

// ru_maxrss is the process's peak resident size, in kilobytes on Linux. Being a high-water mark it
// never drops, so a difference shows only new peak growth.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(JpegReader, RefusesAClaimedSizePastTheCapsBeforeDecoding) {
    // Claimed sizes the reader must reject from the frame header alone. Each must fail with "out
    // of range" and add less than 16 * 1024 kilobytes, that is 16 MiB, to the peak.
    const struct {
        uint32_t width, height;
    } cases[] = {{16384, 16384}, {9728, 13824}, {16385, 8}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = ProgressiveClaiming(c.width, c.height);
        DecodedImage image;
        const long before = PeakKilobytes();
        const auto result = DecodeJpeg(bytes.data(), bytes.size(), image);
        EXPECT_FALSE(result.ok) << c.width << "x" << c.height;
        EXPECT_NE(result.error.find("out of range"), std::string::npos) << result.error;
        EXPECT_LT(PeakKilobytes() - before, 16 * 1024) << c.width << "x" << c.height;
    }
}

// At the caps the size is taken, but the short data stops the decoder at its first warning,
// long before the rows it never had.
TEST(JpegReader, StopsAtTheFirstWarningOfAFileShorterThanItsSize) {
    // 8192 x 8192 passes the size check. Decoding it fully at 4 bytes a pixel would take 8192 *
    // 8192 * 4 bytes = 256 MiB, so staying under the 64 MiB limit shows the decoder stopped early.
    const std::vector<uint8_t> bytes = ProgressiveClaiming(8192, 8192);
    // The same patching at the file's true size decodes, so the failure below comes from the
    // claimed size and not from the patching.
    const std::vector<uint8_t> own = ProgressiveClaiming(16, 16);
    DecodedImage sound;
    ASSERT_TRUE(DecodeJpeg(own.data(), own.size(), sound).ok);  // whole at the size it was made
    DecodedImage image;
    const long before = PeakKilobytes();
    const auto result = DecodeJpeg(bytes.data(), bytes.size(), image);
    EXPECT_FALSE(result.ok);
    // The error must begin with the corrupt-data warning text behind the "JPEG: " prefix.
    EXPECT_EQ(result.error.rfind("JPEG: Corrupt JPEG data", 0), 0u) << result.error;
    EXPECT_LT(PeakKilobytes() - before, 64 * 1024);
}
