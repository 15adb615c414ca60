/*
 * Writes test pictures as PNG files through the backend; the pixel overload unpacks each pixel
 * into RGBA bytes for the byte overload.
 */
#include "test_picture.h"

#include <cstdlib>
#include <filesystem>

#include "backend/backend.h"

bool SaveTestPicture(const std::string& name, int width, int height, const std::vector<unsigned char>& rgba) {
    const char* root = std::getenv("OCELIVA_TEST_TMP");
    const std::filesystem::path folder = root && *root ? root : ".";
    std::error_code error;
    // Folder errors go into error rather than throwing; the write's result decides the return.
    std::filesystem::create_directories(folder, error);
    return platform::backend::WritePng((folder / (name + ".png")).string(), width, height, rgba);
}

bool SaveTestPicture(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels) {
    std::vector<unsigned char> rgba;
    rgba.reserve(pixels.size() * 4);
    // 0x00FF8000 becomes 255, 128, 0 and an opaque alpha of 255.
    for (uint32_t p : pixels) rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255});
    return SaveTestPicture(name, width, height, rgba);
}
