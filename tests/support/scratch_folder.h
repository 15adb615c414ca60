#pragma once
// A scratch folder for one test: <OCELIVA_TEST_TMP>/<name>/<Suite.Test> when ctest gives a root
// (kept there for a look afterwards), else in a temporary folder of this process, removed with
// the object. ctest runs every test in a process of its own and side by side, so no two tests
// may share a folder: one's set-up would empty the other's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name) {
        const char* root = std::getenv("OCELIVA_TEST_TMP");
        if (root && *root) {
            path_ = std::filesystem::path(root) / name;
        } else {
            owned_ = std::filesystem::temp_directory_path() / ("oceliva-tests-" + std::to_string(getpid()));
            path_ = owned_ / name;
        }
        if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
            path_ /= std::string(test->test_suite_name()) + "." + test->name();
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!owned_.empty()) std::filesystem::remove_all(owned_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path owned_;
    std::filesystem::path path_;
};
