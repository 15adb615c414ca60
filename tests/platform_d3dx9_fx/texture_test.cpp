// Textures from image files: managed A8R8G8B8 at the image's size with a full mip chain; the
// generated images arrive texel for texel; files that do not decode create nothing.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "d3dx9/bmp_reader.h"
#include "d3dx9/jpeg_reader.h"
#include "device_fixture.h"
#include "scratch_folder.h"

namespace {

// Reads a whole file from OCELIVA_IMAGE_DIR; a file that cannot be opened yields an empty vector.
std::vector<uint8_t> ReadImage(const std::string& name) {
    std::ifstream in(std::string(OCELIVA_IMAGE_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Copies one mip level row by row, stepping Pitch bytes per row because a locked row may be longer
// than Width texels. It returns an empty vector when the lock fails, and that vector then fails
// any comparison.
std::vector<uint32_t> Level(IDirect3DTexture9* texture, UINT level) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(level, &desc);
    std::vector<uint32_t> texels(size_t(desc.Width) * desc.Height);
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) return {};
    for (UINT y = 0; y < desc.Height; ++y)
        for (UINT x = 0; x < desc.Width; ++x)
            texels[size_t(y) * desc.Width + x] =
                reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(locked.pBits) + locked.Pitch * y)[x];
    texture->UnlockRect(level);
    return texels;
}

}  // namespace

using TextureTest = fxtest::DeviceTest;

// Level counts follow the longer side halved down to 1: for 64 x 512, 512 → 256 → … → 1 gives 10
// levels, and the width stays at 1 once it gets there.
TEST_F(TextureTest, GeneratedImagesBecomeFullMipChainsTexelForTexel) {
    struct Case {
        const char* file;
        UINT width, height, levels;
    };
    for (const Case& c : {Case{"111.bmp", 128, 128, 8}, Case{"113.jpg", 256, 256, 9}, Case{"115.bmp", 128, 256, 9},
                          Case{"116.bmp", 64, 512, 10}, Case{"117.bmp", 128, 128, 8}}) {
        const std::vector<uint8_t> bytes = ReadImage(c.file);
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(D3DXCreateTextureFromFileInMemory(device_, bytes.data(), UINT(bytes.size()), &texture), S_OK) << c.file;
        EXPECT_EQ(texture->GetLevelCount(), c.levels) << c.file;
        D3DSURFACE_DESC top{}, last{};
        texture->GetLevelDesc(0, &top);
        texture->GetLevelDesc(c.levels - 1, &last);
        EXPECT_EQ(top.Width, c.width);
        EXPECT_EQ(top.Height, c.height);
        EXPECT_EQ(top.Format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(top.Pool, D3DPOOL_MANAGED);
        EXPECT_EQ(last.Width, 1u);
        EXPECT_EQ(last.Height, 1u);
        platform::d3dx9::DecodedImage image;
        // Decodes the same bytes with the matching reader, so the top level can be compared texel
        // for texel.
        const bool jpeg = platform::d3dx9::LooksLikeJpeg(bytes.data(), bytes.size());
        ASSERT_TRUE((jpeg ? platform::d3dx9::DecodeJpeg : platform::d3dx9::DecodeBmp)(bytes.data(), bytes.size(), image).ok);
        EXPECT_EQ(Level(texture, 0), image.pixels) << c.file;
        // The 1 x 1 level is the image's mean colour (each of up to ten levels may round up by half a level).
        double mean[3] = {};
        // ch 0, 1 and 2 read red, green and blue from bits 16, 8 and 0.
        for (uint32_t p : image.pixels)
            for (int ch = 0; ch < 3; ++ch) mean[ch] += (p >> (16 - 8 * ch)) & 0xff;
        const uint32_t one = Level(texture, c.levels - 1).at(0);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(int((one >> (16 - 8 * ch)) & 0xff), mean[ch] / image.pixels.size(), 3) << c.file << ch;
        texture->Release();
    }
}

TEST_F(TextureTest, MipLevelsAverageTwoByTwo) {
    // 4 x 2: the columns pair up into (10+30)/2 and (50+70)/2 of the red channel; 2 x 1, then 1 x 1.
    IDirect3DTexture9* texture = Texture(4, 2, {0x0a0000, 0x1e0000, 0x320000, 0x460000,
                                                 0x0a0000, 0x1e0000, 0x320000, 0x460000});
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    // Each texel gains alpha 0xff. Both rows are equal, so averaging the rows changes nothing.
    EXPECT_EQ(Level(texture, 1), (std::vector<uint32_t>{0xff140000, 0xff3c0000}));
    // Level 2 averages 20 and 60 to 40, that is 0x28.
    EXPECT_EQ(Level(texture, 2), (std::vector<uint32_t>{0xff280000}));
    texture->Release();
}

TEST_F(TextureTest, FilesThatDoNotDecodeCreateNothing) {
    const std::vector<uint8_t> bmp = ReadImage("111.bmp"), jpeg = ReadImage("113.jpg");
    // An empty buffer, a BMP cut after 1000 bytes, a JPEG cut to a third, and bytes starting with
    // a GIF signature; each must return D3DXERR_INVALIDDATA.
    const std::vector<uint8_t> cases[] = {
        {},
        std::vector<uint8_t>(bmp.begin(), bmp.begin() + 1000),    // pixels cut off
        std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 3),
        {'G', 'I', 'F', '8', '9', 'a'},
    };
    for (const auto& bytes : cases) {
        // Preset to a non-null value, so the check for nullptr shows that the failing call cleared
        // it.
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
        // The empty case passes a pointer to an empty string, so the data pointer is not null
        // while the size is 0.
        EXPECT_EQ(D3DXCreateTextureFromFileInMemory(device_, bytes.empty() ? static_cast<const void*>("") : bytes.data(), UINT(bytes.size()),
                                                    &texture),
                  D3DXERR_INVALIDDATA)
            << bytes.size();
        EXPECT_EQ(texture, nullptr);
    }
}

// Writes the 2 x 2 file from Bmp24 into a scratch folder, then names it with every '/' turned into
// '\'. The texture must load from that name, and a name with no file behind it must return
// D3DERR_NOTFOUND and clear the texture pointer.
TEST_F(TextureTest, FromAFileNamedWithBackslashes) {
    const ScratchFolder scratch("textures");
    const std::filesystem::path& dir = scratch.path();
    const std::vector<uint8_t> file = Bmp24(2, 2, {0x010203, 0x040506, 0x070809, 0x0a0b0c});
    std::ofstream(dir / "small.bmp", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    std::string windows = (dir / "small.bmp").string();
    for (char& c : windows)
        if (c == '/') c = '\\';
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileA(device_, windows.c_str(), &texture), S_OK);
    // Each texel comes back as the written colour with alpha 0xff in front.
    EXPECT_EQ(Level(texture, 0), (std::vector<uint32_t>{0xff010203, 0xff040506, 0xff070809, 0xff0a0b0c}));
    texture->Release();
    texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(D3DXCreateTextureFromFileA(device_, (windows + "-missing").c_str(), &texture), D3DERR_NOTFOUND);
    EXPECT_EQ(texture, nullptr);
}
