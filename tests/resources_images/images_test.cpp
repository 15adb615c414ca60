// The generated images decode to the sizes, colours and shapes the scene is drawn with.
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "d3dx9/bmp_reader.h"
#include "d3dx9/jpeg_reader.h"

using platform::d3dx9::DecodedImage;

namespace {

// A missing file gives an empty vector, because the iterator over a failed stream starts at its
// end.
std::vector<uint8_t> ReadFile(const std::string& name) {
    std::ifstream in(std::string(OCELIVA_IMAGE_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The decoder is chosen by sniffing the bytes, not the file extension; a failed decode is only a
// non-fatal failure, and the image is still returned.
DecodedImage Decode(const std::string& name) {
    const std::vector<uint8_t> bytes = ReadFile(name);
    DecodedImage image;
    const auto result = platform::d3dx9::LooksLikeJpeg(bytes.data(), bytes.size())
                            ? platform::d3dx9::DecodeJpeg(bytes.data(), bytes.size(), image)
                            : platform::d3dx9::DecodeBmp(bytes.data(), bytes.size(), image);
    EXPECT_TRUE(result.ok) << name << ": " << result.error;
    return image;
}

// c = 0 takes bits 16 to 23, c = 1 bits 8 to 15 and c = 2 the lowest byte; for 0xff102030, c = 0
// gives 16 and c = 2 gives 48.
int Channel(uint32_t pixel, int c) { return static_cast<int>((pixel >> (16 - 8 * c)) & 0xff); }

// Mean of channel c over the pixels that `pick(x, y)` accepts.
template <typename Pick>
double Mean(const DecodedImage& image, int c, Pick pick) {
    double sum = 0;
    int n = 0;
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
            if (pick(int(x), int(y))) sum += Channel(image.pixels[y * image.width + x], c), ++n;
    // An empty selection gives -1, so it fails any check against a non-negative mean instead of
    // passing as 0.
    return n ? sum / n : -1;
}

// Distance from the centre of a 128 by 128 image, with the pixel centres at 63.5: pixel (63, 63)
// is about 0.71 out, and corner (0, 0) about 89.8.
double Radius(int x, int y) { return std::hypot(x - 63.5, y - 63.5); }

// Streaks across: neighbours along a row (from column `fromX` on) differ less than neighbours down a column.
void ExpectStreaksAcross(const DecodedImage& image, uint32_t fromX) {
    double across = 0, down = 0;
    for (uint32_t y = 0; y + 1 < image.height; ++y)
        for (uint32_t x = fromX; x + 1 < image.width; ++x) {
            const int p = Channel(image.pixels[y * image.width + x], 0);
            across += std::abs(p - Channel(image.pixels[y * image.width + x + 1], 0));
            down += std::abs(p - Channel(image.pixels[(y + 1) * image.width + x], 0));
        }
    // Only channel 0 is compared. The row-wise differences must be under half the column-wise
    // ones.
    EXPECT_LT(across * 2, down);
}

}  // namespace

// The expected properties of one generated image, checked by SizeLevelsAndMeanColour.
struct StoredForm {
    const char* file;
    size_t bytes;  // 0: not fixed
    uint32_t width, height;
    bool grey;
    int minLevel, maxLevel;  // of the grey level; -1: not checked
    // The expected mean of each channel over the whole image, indexed as in Channel.
    double mean[3];
};

// Lets gtest name a failing instance by its file instead of dumping the struct's raw bytes.
void PrintTo(const StoredForm& form, std::ostream* out) { *out << form.file; }

class ImageForms : public testing::TestWithParam<StoredForm> {};

TEST_P(ImageForms, SizeLevelsAndMeanColour) {
    const StoredForm& form = GetParam();
    if (form.bytes) {
        EXPECT_EQ(ReadFile(form.file).size(), form.bytes);
    }
    const DecodedImage image = Decode(form.file);
    ASSERT_EQ(image.width, form.width);
    ASSERT_EQ(image.height, form.height);
    // Only channel 1 is tracked. For the grey images all three channels are equal, so this is the
    // grey level.
    int lo = 255, hi = 0;
    bool grey = true;
    for (uint32_t p : image.pixels) {
        grey = grey && Channel(p, 0) == Channel(p, 1) && Channel(p, 1) == Channel(p, 2);
        lo = std::min(lo, Channel(p, 1));
        hi = std::max(hi, Channel(p, 1));
        // Every decoded pixel must be fully opaque.
        ASSERT_EQ(p >> 24, 0xffu);
    }
    EXPECT_EQ(grey, form.grey);
    if (form.minLevel >= 0) {
        EXPECT_NEAR(lo, form.minLevel, 3);
        EXPECT_NEAR(hi, form.maxLevel, 3);
    }
    // A pick that accepts every pixel gives the mean over the whole image.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(Mean(image, c, [](int, int) { return true; }), form.mean[c], 3) << c;
}

INSTANTIATE_TEST_SUITE_P(Generated, ImageForms,
                         testing::Values(StoredForm{"111.bmp", 17462, 128, 128, false, -1, -1, {42, 54, 85}},
                                         StoredForm{"113.jpg", 0, 256, 256, false, -1, -1, {22, 90, 151}},
                                         StoredForm{"115.bmp", 33846, 128, 256, true, 25, 255, {166, 166, 166}},
                                         StoredForm{"116.bmp", 33846, 64, 512, true, 12, 255, {160, 160, 160}},
                                         StoredForm{"117.bmp", 17462, 128, 128, true, 0, 216, {57, 57, 57}}),
                         [](const auto& info) { return std::string(info.param.file).substr(0, 3); });

TEST(StrandSprite, RingMeansFollowTheGlowProfile) {
    // Row k holds the expected channel means over the pixels with radius in [4k, 4k + 4). The 16
    // rings reach radius 64, and each value may be off by up to 12.
    const int rings[16][3] = {{252, 252, 252}, {237, 237, 237}, {219, 222, 225}, {170, 185, 224},
                              {155, 163, 212}, {127, 127, 212}, {114, 127, 207}, {85, 125, 195},
                              {66, 87, 171},   {42, 85, 162},   {42, 76, 127},   {42, 42, 102},
                              {12, 42, 73},    {12, 30, 36},    {13, 13, 14},    {1, 1, 1}};
    const DecodedImage image = Decode("111.bmp");
    for (int k = 0; k < 16; ++k)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(Mean(image, c, [&](int x, int y) { return int(Radius(x, y) / 4) == k; }), rings[k][c], 12)
                << "ring " << k << " channel " << c;
    // Pixels at radius 64 or more lie only in the corners, outside the inscribed circle. Their red
    // mean must be exactly 0, and an empty set would give -1.
    EXPECT_EQ(Mean(image, 0, [](int x, int y) { return Radius(x, y) >= 64; }), 0) << "corners are black";
}

TEST(BellImage, BlueGroundWithOneSpeckInFive) {
    const DecodedImage image = Decode("113.jpg");
    int specks = 0;
    // A speck is any pixel whose lowest channel is above 170. About a fifth of the pixels, give or
    // take 3 percent, must be specks.
    for (uint32_t p : image.pixels) specks += Channel(p, 2) > 170;
    EXPECT_NEAR(specks / double(image.pixels.size()), 0.2, 0.03);
    // The ground itself, away from the specks.
    EXPECT_NEAR(Mean(image, 1, [&](int x, int y) { return Channel(image.pixels[y * 256 + x], 2) < 150; }), 79, 8);
}

TEST(StripImage, BrightSecondQuarterAndDarkBandBelowTheMiddle) {
    const DecodedImage image = Decode("115.bmp");
    // Mean of channel 0 over the rows from `from` up to but not including `to`.
    auto rows = [&](int from, int to) { return Mean(image, 0, [&](int, int y) { return y >= from && y < to; }); };
    EXPECT_NEAR(rows(64, 128), 200, 12);
    EXPECT_NEAR(rows(144, 170), 110, 8);
    // The last 32 rows must be brighter than the band at rows 176 to 207.
    EXPECT_GT(rows(224, 256), rows(176, 208));
    ExpectStreaksAcross(image, 0);
}

TEST(RimImage, BrightColumnBandAndStreaksAcross) {
    const DecodedImage image = Decode("116.bmp");
    // Mean of channel 0 over the columns from `from` up to but not including `to`, across all 512
    // rows.
    auto columns = [&](int from, int to) { return Mean(image, 0, [&](int x, int) { return x >= from && x < to; }); };
    EXPECT_NEAR(columns(16, 29), 210, 10);
    EXPECT_NEAR(columns(0, 10), 135, 10);
    EXPECT_NEAR(columns(36, 64), 135, 10);
    ExpectStreaksAcross(image, 32);  // away from the band
}

TEST(ParticleSprite, PuffsInTheMiddleFadingToBlackCorners) {
    const DecodedImage image = Decode("117.bmp");
    auto ring = [&](double from, double to) {
        return Mean(image, 0, [&](int x, int y) { return Radius(x, y) >= from && Radius(x, y) < to; });
    };
    // r takes the values 8, 16, ... 48, which gives six rings from [8, 16) to [48, 56), each with
    // a mean near 68.
    for (double r = 8; r < 55; r += 8) EXPECT_NEAR(ring(r, r + 8), 68, 9) << r;
    EXPECT_LT(ring(0, 4), ring(8, 16));
    // The middle halves of the four edges.
    auto edge = [](int x, int y) {
        // The border pixels whose other coordinate is from 32 to 95.
        return ((x == 0 || x == 127) && y >= 32 && y < 96) || ((y == 0 || y == 127) && x >= 32 && x < 96);
    };
    EXPECT_NEAR(Mean(image, 0, edge), 30, 8);
    // Radius above 86 is reached only close to the four corners; the greatest radius is about
    // 89.8.
    EXPECT_LT(Mean(image, 0, [](int x, int y) { return Radius(x, y) > 86; }), 4);
}
