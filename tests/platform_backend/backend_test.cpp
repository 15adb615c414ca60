// The SDL glue: displays from the environment, the shared context's owner, capture, PNG files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "backend/backend.h"
#include "platform/testing/display.h"
#include "platform/testing/kernel.h"

namespace {

using namespace platform::backend;

TEST(Backend, DisplaysFromTheEnvironment) {
    struct Case {
        const char* spec;
        std::vector<RECT> rects;
    } cases[] = {
        {"1920x1080,1280x1024@1920+0", {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}}},
        {"800x600,800x600", {{0, 0, 800, 600}, {800, 0, 1600, 600}}},
        {"1024x768@-1024+0,1280x1024", {{-1024, 0, 0, 768}, {0, 0, 1280, 1024}}},
    };
    for (const Case& c : cases) {
        setenv("OCELIVA_DISPLAYS", c.spec, 1);
        SetDisplays({});
        const auto& d = Displays();
        ASSERT_EQ(d.size(), c.rects.size()) << c.spec;
        for (size_t i = 0; i < d.size(); ++i) {
            EXPECT_EQ(d[i].rect.left, c.rects[i].left) << c.spec;
            EXPECT_EQ(d[i].rect.right, c.rects[i].right) << c.spec;
            EXPECT_EQ(d[i].rect.bottom, c.rects[i].bottom) << c.spec;
            EXPECT_EQ(d[i].primary, c.rects[i].left == 0 && c.rects[i].top == 0) << c.spec;
            EXPECT_EQ(d[i].deviceName, "\\\\.\\DISPLAY" + std::to_string(i + 1));
        }
    }
    // Text that does not parse falls back to the real displays, with a message.
    setenv("OCELIVA_DISPLAYS", "big", 1);
    SetDisplays({});
    EXPECT_FALSE(Displays().empty());
    unsetenv("OCELIVA_DISPLAYS");
    SetDisplays({});
}

TEST(Backend, ModeSwitchResizesTheDisplayAndComesBack) {
    setenv("OCELIVA_DISPLAYS", "1920x1080", 1);
    SetDisplays({});
    EXPECT_TRUE(SetDisplayMode(0, {800, 600, 60}));
    EXPECT_EQ(Displays()[0].rect.right, 800);
    EXPECT_FALSE(SetDisplayMode(0, {801, 600, 60}));
    EXPECT_FALSE(SetDisplayMode(5, {800, 600, 60}));
    RestoreDisplayMode(0);
    EXPECT_EQ(Displays()[0].rect.right, 1920);
    unsetenv("OCELIVA_DISPLAYS");
    SetDisplays({});
}

TEST(Backend, OwnerChangeIsReportedAndTheFrameCaptured) {
    ASSERT_TRUE(Init());
    Surface* s = CreateSurface(RECT{0, 0, 32, 16}, false);
    ASSERT_NE(s, nullptr);
    const int device = 0, compositor = 0;
    MakeCurrent(s, nullptr);  // no owner, as at the start: an earlier test's may have had this address
    EXPECT_TRUE(MakeCurrent(s, &device));
    EXPECT_FALSE(MakeCurrent(s, &device));
    EXPECT_TRUE(MakeCurrent(s, &compositor));
    EXPECT_TRUE(MakeCurrent(s, &device));
    // A second surface shares the context: a texture made on one is usable on the other.
    Surface* t = CreateSurface(RECT{0, 0, 8, 8}, false);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    MakeCurrent(t, &device);
    EXPECT_TRUE(glIsTexture(texture));
    DestroySurface(t);

    std::vector<unsigned char> shot;
    int w = 0, h = 0;
    platform::testing::CaptureFrame(2, [&](int width, int height, const std::vector<unsigned char>& rgba) {
        w = width, h = height, shot = rgba;
    });
    for (float red : {0.0f, 1.0f, 0.0f}) {
        MakeCurrent(s, &device);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(red, 0.0f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        Present(s, 0);
    }
    platform::testing::CaptureFrame(0, nullptr);
    ASSERT_EQ(w, 32);
    ASSERT_EQ(h, 16);
    EXPECT_EQ(shot[0], 255);  // the second present: red
    EXPECT_NEAR(shot[2], 128, 1);
    glDeleteTextures(1, &texture);
    DestroySurface(s);
}

// Written a band of rows at a time: every row lands where it was, top first, across bands.
TEST(Backend, CapturedFileHoldsTheRowsInOrder) {
    ASSERT_TRUE(Init());
    const int w = 8, h = 83;
    Surface* s = CreateSurface(RECT{0, 0, w, h}, false);
    ASSERT_NE(s, nullptr);
    const char* dir = std::getenv("OCELIVA_TEST_TMP");
    const std::string path = std::string(dir ? dir : "/tmp") + "/capture.png";
    std::system(("mkdir -p " + std::string(dir ? dir : "/tmp")).c_str());
    SetCapture(path, 1, nullptr);
    const int device = 0;
    MakeCurrent(s, &device);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_SCISSOR_TEST);
    for (int y = 0; y < h; ++y) {  // top-down row y: red y * 3
        glScissor(0, h - 1 - y, w, 1);
        glClearColor(static_cast<float>(y * 3) / 255.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    Present(s, 0);
    SetCapture("", 0, nullptr);
    DestroySurface(s);

    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(file.size(), 8u + 25 + 12);
    const size_t at = 8 + 25;
    const uint32_t length = static_cast<uint32_t>(file[at] << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3]);
    const size_t stride = 1 + w * 4;
    std::vector<unsigned char> raw(h * stride);
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, &file[at + 8], length), Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    for (int y = 0; y < h; ++y) {
        EXPECT_NEAR(raw[y * stride + 1], y * 3, 1) << "row " << y;
        EXPECT_EQ(raw[y * stride + 4], 255) << "row " << y;  // opaque
    }
}

TEST(Backend, PngHoldsThePixels) {
    std::vector<unsigned char> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 255};
    const char* dir = std::getenv("OCELIVA_TEST_TMP");
    std::string path = std::string(dir ? dir : "/tmp") + "/backend.png";
    std::system(("mkdir -p " + std::string(dir ? dir : "/tmp")).c_str());
    ASSERT_TRUE(WritePng(path, 2, 2, rgba));
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(file.size(), 8u + 25 + 12);
    EXPECT_EQ(std::string(file.begin() + 1, file.begin() + 4), "PNG");
    // IHDR: 2 by 2, 8-bit RGBA.
    EXPECT_EQ(file[16 + 3], 2);
    EXPECT_EQ(file[20 + 3], 2);
    EXPECT_EQ(file[24], 8);
    EXPECT_EQ(file[25], 6);
    // IDAT inflates to the rows, each behind a filter byte.
    size_t at = 8 + 25;
    uint32_t length = static_cast<uint32_t>(file[at] << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3]);
    ASSERT_EQ(std::string(file.begin() + static_cast<long>(at) + 4, file.begin() + static_cast<long>(at) + 8), "IDAT");
    std::vector<unsigned char> raw(2 * (1 + 8));
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, &file[at + 8], length), Z_OK);
    EXPECT_EQ(rawSize, raw.size());
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(raw[1], 255);
    EXPECT_EQ(raw[9 + 1 + 4], 9);
    EXPECT_FALSE(WritePng("/nonexistent/dir/x.png", 2, 2, rgba));
    EXPECT_FALSE(WritePng(path, 3, 3, rgba));  // too few pixels
}

int64_t Clock() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The offscreen driver's swap never waits: interval 1 is paced on the clock, refresh by refresh.
TEST(Backend, IntervalOnePresentsAtMostOnceARefresh) {
    ASSERT_TRUE(Init());
    Display screen;
    screen.rect = {0, 0, 64, 64};
    screen.desktopMode = {64, 64, 50};  // a refresh every 20 ms
    screen.modes = {screen.desktopMode};
    SetDisplays({screen});
    Surface* s = CreateSurface(RECT{0, 0, 16, 16}, false);
    ASSERT_NE(s, nullptr);
    constexpr int64_t ms = 1000000, start = 1000 * ms;
    platform::testing::UseManualClock(start + 3 * ms);
    Present(s, 1);  // the first of its refresh is shown at once
    EXPECT_EQ(Clock(), start + 3 * ms);
    Present(s, 1);  // the next waits for the next refresh
    EXPECT_EQ(Clock(), start + 20 * ms);
    platform::testing::AdvanceManualClock(25 * ms);  // a slow frame, past a refresh already
    Present(s, 1);
    EXPECT_EQ(Clock(), start + 45 * ms);
    Present(s, 0);  // immediate presents never wait
    Present(s, 0);
    EXPECT_EQ(Clock(), start + 45 * ms);
    Present(s, 1);
    EXPECT_EQ(Clock(), start + 60 * ms);

    // A display that does not say its rate is taken as 60 Hz.
    screen.desktopMode.refreshRate = screen.modes[0].refreshRate = 0;
    SetDisplays({screen});
    constexpr int64_t period = 1000000000 / 60;
    platform::testing::UseManualClock(1000 * period + ms);
    Present(s, 1);
    Present(s, 1);
    EXPECT_EQ(Clock(), 1001 * period);

    platform::testing::UseRealClock();
    DestroySurface(s);
    SetDisplays({});
}

// The wait is counted in time, so it stays within one refresh of the display the surface is on
// now, however long the run and whatever rate the refreshes had before.
TEST(Backend, APacedPresentWaitsAtMostARefreshAfterTheRateChanges) {
    struct Case {
        const char* name;
        int fromHz, toHz;
        bool move;  // onto a second monitor of the new rate, rather than the one monitor's rate changing
    };
    const Case cases[] = {
        {"144 to 60 Hz", 144, 60, false},
        {"60 to 144 Hz", 60, 144, false},
        {"onto a 60 Hz monitor from a 144 Hz one", 144, 60, true},
        {"onto a 144 Hz monitor from a 60 Hz one", 60, 144, true},
    };
    ASSERT_TRUE(Init());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Display first, second;
        first.rect = {0, 0, 64, 64};
        first.desktopMode = {64, 64, c.fromHz};
        first.modes = {first.desktopMode};
        second.rect = {64, 0, 128, 64};
        second.desktopMode = {64, 64, c.toHz};
        second.modes = {second.desktopMode};
        SetDisplays({first, second});
        Surface* s = CreateSurface(RECT{0, 0, 16, 16}, false);
        ASSERT_NE(s, nullptr);
        constexpr int64_t hour = 3600LL * 1000000000;
        platform::testing::UseManualClock(hour + 1234567);
        Present(s, 1);
        Present(s, 1);
        if (c.move) {
            SetSurfaceRect(s, RECT{80, 0, 96, 16});
        } else {
            first.desktopMode.refreshRate = first.modes[0].refreshRate = c.toHz;
            SetDisplays({first, second});
        }
        const int64_t period = 1000000000 / c.toHz;
        int64_t before = Clock();
        for (int i = 0; i < 3; ++i) {
            Present(s, 1);
            EXPECT_LE(Clock() - before, period) << "present " << i;
            before = Clock();
        }
        EXPECT_EQ(Clock() % period, 0) << "the presents follow the new refreshes";
        platform::testing::UseRealClock();
        DestroySurface(s);
    }
    SetDisplays({});
}

}  // namespace
