/*
 * Tests GetFullPathNameA and GetFileAttributesA against real folders: each test runs with the
 * current directory set to <scratch>/work, which holds a file a.bmp and a folder textures.
 * Relative names resolve against it with either slash, "." and ".." are collapsed, and results use
 * backslashes. The file-name pointer is null when the path ends in a separator, and a buffer that
 * is too small is left untouched.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/winbase.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Turns slashes into backslashes so expected paths match the Windows-form results.
std::string Windows(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Each test works in a folder of its own: <tmp>/files/work, with a file and a folder in it.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = scratch.path();
        fs::create_directories(base / "work" / "textures");
        std::ofstream(base / "work" / "a.bmp") << "x";
        // The old directory is kept so TearDown can return to it and later tests do not run inside
        // a scratch folder.
        previous = fs::current_path();
        fs::current_path(base / "work");
    }
    void TearDown() override { fs::current_path(previous); }
    ScratchFolder scratch{"files"};
    fs::path base, previous;
};

TEST_F(FilesTest, FullPathsAreAbsoluteWithTheirFileNamePart) {
    const std::string work = Windows((base / "work").string());
    const std::string top = Windows(base.string());
    const struct {
        const char* name;
        std::string full;
        const char* filePart;  // null: none
    } cases[] = {
        {"a.bmp", work + "\\a.bmp", "a.bmp"},
        {"textures\\a.bmp", work + "\\textures\\a.bmp", "a.bmp"},
        {"textures/./x\\..\\a.bmp", work + "\\textures\\a.bmp", "a.bmp"},
        {"..\\b.bmp", top + "\\b.bmp", "b.bmp"},
        {"textures\\", work + "\\textures\\", nullptr},
        {"/", "\\", nullptr},
    };
    for (const auto& c : cases) {
        char buffer[MAX_PATH];
        // Set to the buffer so the null cases prove the call cleared it.
        char* filePart = buffer;
        EXPECT_EQ(GetFullPathNameA(c.name, MAX_PATH, buffer, &filePart), c.full.size()) << c.name;
        EXPECT_EQ(std::string(buffer), c.full) << c.name;
        if (c.filePart)
            EXPECT_STREQ(filePart, c.filePart) << c.name;
        else
            EXPECT_EQ(filePart, nullptr) << c.name;
    }
}

TEST_F(FilesTest, AFullPathThatDoesNotFitIsNotWritten) {
    char buffer[8] = "keep";
    char* filePart = nullptr;
    const std::string full = Windows((base / "work" / "a.bmp").string());
    // Too small: the return is the size needed with the terminator, full.size() + 1, and the
    // buffer keeps "keep".
    EXPECT_EQ(GetFullPathNameA("a.bmp", sizeof buffer, buffer, &filePart), full.size() + 1);
    EXPECT_STREQ(buffer, "keep");
    // An empty name gives 0.
    EXPECT_EQ(GetFullPathNameA("", MAX_PATH, buffer, &filePart), 0u);
}

TEST_F(FilesTest, AttributesTellFilesFoldersAndMissingNamesApart) {
    const struct {
        std::string name;
        DWORD attributes;
    } cases[] = {
        {"a.bmp", FILE_ATTRIBUTE_NORMAL},
        {"textures", FILE_ATTRIBUTE_DIRECTORY},
        {"..\\work\\textures\\", FILE_ATTRIBUTE_DIRECTORY},
        {Windows((base / "work" / "a.bmp").string()), FILE_ATTRIBUTE_NORMAL},
        {"textures\\a.bmp", INVALID_FILE_ATTRIBUTES},
        {"missing", INVALID_FILE_ATTRIBUTES},
    };
    // A path through a file ("textures\\a.bmp" has no such file) and a missing name both give
    // INVALID_FILE_ATTRIBUTES.
    for (const auto& c : cases) EXPECT_EQ(GetFileAttributesA(c.name.c_str()), c.attributes) << c.name;
}

}  // namespace
