// The media search: its places in order, the SDK folder from the registry, and its bounds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/media_search.h"
#include "platform/testing.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

class MediaSearch : public ::testing::Test {
protected:
    void SetUp() override {
        static const fs::path started = fs::current_path();
        previous_ = started;
        fs::current_path(started);
        fs::create_directories(root_ / "registry");
        fs::create_directories(root_ / "up" / "current");
        platform::testing::SetRegistryDirectory((root_ / "registry").string());
        fs::current_path(root_ / "up" / "current");
    }
    void TearDown() override {
        fs::current_path(previous_);
        for (const fs::path& p : madeBesideProgram_) fs::remove_all(p);
    }
    static void Touch(const fs::path& path) {
        if (path.has_parent_path()) fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    // Makes `relative` beside the program; `made` (under the same parent) goes again at the end.
    void TouchBesideProgram(const fs::path& relative, const fs::path& made) {
        Touch(ProgramFolder() / relative);
        madeBesideProgram_.push_back(fs::weakly_canonical(ProgramFolder() / made));
    }
    static fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }
    // Paths come back in Windows form.
    static std::string Windows(const fs::path& path) {
        std::string s = path.string();
        std::replace(s.begin(), s.end(), '/', '\\');
        return s;
    }
    void SdkValue(const std::string& line) {
        std::ofstream(root_ / "registry" / "system.reg") << "[Software\\Microsoft\\DirectX SDK]\n" << line << "\n";
    }
    std::string Find(const char* name, HRESULT expected, int length = MAX_PATH) {
        std::vector<char> out(length, '#');
        EXPECT_EQ(FindMediaFile(out.data(), length, name), expected) << name;
        EXPECT_EQ(out[length - 1], '\0');
        return out.data();
    }

    ScratchFolder scratch_{"media"};
    const fs::path root_ = scratch_.path();
    fs::path previous_;
    std::vector<fs::path> madeBesideProgram_;
};

TEST_F(MediaSearch, TriesThePlacesInOrder) {
    Touch("here.bmp");
    EXPECT_EQ(Find("here.bmp", S_OK), Windows(root_ / "up" / "current" / "here.bmp"));
    // A name with folders that does not exist as named is looked for by its file part.
    Touch(root_ / "up" / "a.bmp");
    EXPECT_EQ(Find("textures\\a.bmp", S_OK), "..\\a.bmp");
    Touch(root_ / "b.bmp");
    EXPECT_EQ(Find("b.bmp", S_OK), "..\\..\\b.bmp");
    TouchBesideProgram("media_search_c.bmp", "media_search_c.bmp");
    EXPECT_EQ(Find("media_search_c.bmp", S_OK), Windows(ProgramFolder()) + "\\media_search_c.bmp");
    // The folder beside the program's, named like the program without its extension.
    TouchBesideProgram(fs::path("..") / "host_media_test" / "d.bmp", fs::path("..") / "host_media_test");
    EXPECT_EQ(Find("d.bmp", S_OK), Windows(ProgramFolder()) + "\\..\\host_media_test\\d.bmp");
    // A folder counts as found.
    fs::create_directories(root_ / "up" / "folder.bmp");
    EXPECT_EQ(Find("folder.bmp", S_OK), "..\\folder.bmp");
}

TEST_F(MediaSearch, TheSdkMediaFolderComesLast) {
    // Without the SDK key, what is found nowhere else fails with an empty output.
    EXPECT_EQ(Find("nowhere.bmp", E_FAIL), "");

    const fs::path sdk = root_ / "sdk";
    Touch(sdk / "Media" / "e.bmp");
    SdkValue("\"DX9J3SDK Samples Path\"=\"" + sdk.string() + "\"");
    EXPECT_EQ(Find("e.bmp", S_OK), sdk.string() + "\\Media\\e.bmp");
    EXPECT_EQ(Find("dir\\nowhere.bmp", kNotFound), "dir\\nowhere.bmp");
    char path[MAX_PATH];
    EXPECT_EQ(GetSdkMediaPath(path, MAX_PATH), S_OK);
    EXPECT_EQ(std::string(path), sdk.string() + "\\Media\\");
    // No room for "\Media\" after the path.
    EXPECT_EQ(GetSdkMediaPath(path, static_cast<INT>(sdk.string().size() + 7)), E_INVALIDARG);

    // Only a text value is a folder.
    SdkValue("\"DX9J3SDK Samples Path\"=dword:00000010");
    EXPECT_EQ(GetSdkMediaPath(path, MAX_PATH), E_FAIL);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(Find("nowhere.bmp", E_FAIL), "");
}

TEST_F(MediaSearch, BoundsOfTheOutput) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(FindMediaFile(buffer, 9, "x.bmp"), E_INVALIDARG);
    EXPECT_EQ(buffer[0], '#') << "the buffer stays untouched";
    EXPECT_EQ(FindMediaFile(nullptr, 16, "x.bmp"), E_INVALIDARG);
    EXPECT_EQ(FindMediaFile(buffer, 16, nullptr), E_INVALIDARG);
    EXPECT_EQ(GetSdkMediaPath(nullptr, 16), E_INVALIDARG);
    EXPECT_EQ(GetSdkMediaPath(buffer, 0), E_INVALIDARG);

    // A found path longer than the buffer is cut to fit.
    Touch("a_rather_long_texture_name.bmp");
    const std::string full = Windows(root_ / "up" / "current" / "a_rather_long_texture_name.bmp");
    EXPECT_EQ(Find("a_rather_long_texture_name.bmp", S_OK, 12), full.substr(0, 11));
    // A name whose full path would not fit in MAX_PATH fails.
    EXPECT_EQ(Find(std::string(300, 'n').c_str(), E_FAIL), "");
}

}  // namespace
