// The saver on a real X server (Xvfb, SDL's X11 driver), where the GL driver follows the sizes of
// the windows themselves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/app_constants.h"
#include "app/saver_app.h"
#include "platform/backend/backend.h"
#include "platform/testing.h"
#include "scratch_folder.h"

namespace {

// /s, the settings sheet and its OK: the first full-screen frame after it shows the scene over the
// whole screen, not only in the corner the test window's picture took.
TEST(SaverOnX11, TheFirstFullScreenFrameAfterTheSheetShowsTheWholeScene) {
    ScratchFolder scratch{"saver-x11"};
    const std::filesystem::path runtime = scratch.path() / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    platform::testing::SetRegistryDirectory((scratch.path() / "registry").string());
    platform::testing::SetCommandLineText("oceliva /s");
    SaverApp app;
    ASSERT_EQ(app.Initialize(GetModuleHandleA(nullptr)), S_OK);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);

    int width = 0, height = 0;
    std::vector<unsigned char> frame;
    // Counted from the click on OK, which ends the sheet; the switch follows.
    platform::testing::OnDialogOpen([&](HWND sheet) {
        platform::testing::ClickControl(GetDlgItem(sheet, IDOK));
        platform::testing::CaptureFrame(1, [&](int w, int h, const std::vector<unsigned char>& rgba) {
            width = w, height = h, frame = rgba;
            PostMessageA(app.mainWindow, WM_CLOSE, 0, 0);
        });
    });
    // The sheet comes once the scene runs, as a user asks for it.
    platform::testing::CaptureFrame(5, [&](int, int, const std::vector<unsigned char>&) {
        PostMessageA(app.mainWindow, WM_COMMAND, app::kCmdSettings, 0);
    });
    EXPECT_EQ(app.Run(), 0);
    platform::testing::OnDialogOpen(nullptr);
    platform::testing::CaptureFrame(0, nullptr);
    platform::testing::SetCommandLineText(nullptr);

    ASSERT_FALSE(frame.empty()) << "no frame after the sheet";
    platform::backend::WritePng((scratch.path() / "frame.png").string(), width, height, frame);
    ASSERT_EQ(width, 1024) << "not a full-screen frame";
    ASSERT_EQ(height, 768);
    // Particles lie all over the screen; the top-right quarter is far from the corner a window's
    // picture would take.
    int lit = 0;
    for (int y = 0; y < height / 2; ++y)
        for (int x = width / 2; x < width; ++x) {
            const unsigned char* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
            if (p[0] + p[1] + p[2] > 60) ++lit;
        }
    EXPECT_GT(lit, 50);
}

}  // namespace
