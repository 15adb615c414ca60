/*
 * Checks the two status strings the host writes into each unit. The device text is built from the
 * device type, the vertex-processing flags and, for HAL, the adapter description, and is cut to
 * the unit's buffer. The frame-rate text is rewritten only on the first frame after more than a
 * second on a manual clock, and it names the window size, a colour-depth figure and the
 * depth-stencil format. Device-text cases each use a fresh RecordingHost with one hand-made
 * adapter slot and unit. The frame-rate fixture gives the host a real 640 x 480 window, one fake
 * adapter and one mode whose depth-stencil format is D24S8.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "fake_direct3d.h"
#include "host_test_support.h"
#include "recording_host.h"

namespace {

// From the table: only HAL appends ": " and the description. SW and REF call hardware, pure and
// mixed processing "simulated", but not software processing. The multithreaded flag adds nothing,
// and with no processing flag the parentheses are left out.
TEST(DeviceText, NamesTypeVertexProcessingAndAdapter) {
    struct Case {
        D3DDEVTYPE type;
        DWORD flags;
        const char* text;
    };
    const DWORD hw = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    const Case cases[] = {
        {D3DDEVTYPE_HAL, hw | D3DCREATE_PUREDEVICE, "HAL (pure hw vp): Radiant 9"},
        {D3DDEVTYPE_HAL, hw, "HAL (hw vp): Radiant 9"},
        {D3DDEVTYPE_HAL, D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, "HAL (mixed vp): Radiant 9"},
        {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, "HAL (sw vp): Radiant 9"},
        {D3DDEVTYPE_HAL, 0, "HAL: Radiant 9"},
        {D3DDEVTYPE_SW, hw, "SW (simulated hw vp)"},
        {D3DDEVTYPE_SW, hw | D3DCREATE_PUREDEVICE, "SW (simulated pure hw vp)"},
        {D3DDEVTYPE_REF, D3DCREATE_MIXED_VERTEXPROCESSING, "REF (simulated mixed vp)"},
        {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING, "REF (sw vp)"},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        host.adapters[0] = new AdapterSlot{};
        std::strcpy(host.adapters[0]->identifier.Description, "Radiant 9");
        host.adapterCount = 1;
        host.unitCount = 1;
        host.units[0].deviceType = c.type;
        host.units[0].behaviorFlags = c.flags;
        host.RefreshDeviceText();
        EXPECT_STREQ(host.units[0].deviceText, c.text);
    }
}

// The 200-character description cannot fit: the text stops at 89 characters, so after the
// 13-character "HAL (hw vp): " prefix only 76 "d"s remain.
TEST(DeviceText, LongDescriptionIsCutToTheUnitsText) {
    RecordingHost host;
    host.adapters[0] = new AdapterSlot{};
    std::memset(host.adapters[0]->identifier.Description, 'd', 200);
    host.adapterCount = 1;
    host.unitCount = 1;
    host.units[0].deviceType = D3DDEVTYPE_HAL;
    host.units[0].behaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    std::memset(host.units[0].frameText, 'f', sizeof host.units[0].frameText);  // the next field stays untouched
    host.RefreshDeviceText();
    const std::string text = host.units[0].deviceText;
    EXPECT_EQ(text.size(), 89u);
    EXPECT_EQ(text, "HAL (hw vp): " + std::string(89 - 13, 'd'));
    EXPECT_EQ(host.units[0].frameText[0], 'f');
}

}  // namespace

namespace {

// The frame-rate text of one windowed unit, on a 640 x 480 main window and a manual clock.
class FrameRateText : public ::testing::Test {
protected:
    // The manual clock counts nanoseconds and starts at 100 s, so the first RefreshFrameRateText
    // sees one frame over 100 seconds, which is 0.01 fps.
    FrameRateText() {
        platform::testing::UseManualClock(int64_t{100} * 1000000000);
        WNDCLASSA plain{};
        plain.lpfnWndProc = DefWindowProcA;
        plain.lpszClassName = "HostTestPlain";
        // The result is ignored: in a later test the class already exists, and the window is still
        // created from it.
        RegisterClassA(&plain);
        // The text reports this popup's 640 x 480 size, not the adapter's 1024 x 768 desktop.
        window = CreateWindowExA(0, "HostTestPlain", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        direct3D.adapters.emplace_back();
        host.direct3D = &direct3D;
        host.mainWindow = window;
        host.useDepthBuffer = 1;
        host.adapters[0] = new AdapterSlot{};
        host.adapters[0]->deviceTypeCount = 1;
        host.adapters[0]->deviceTypes[0].modeCount = 1;
        // Shown as "(D24S8)" while the depth buffer is on.
        host.adapters[0]->deviceTypes[0].modes[0].depthStencilFormat = D3DFMT_D24S8;
        host.adapterCount = 1;
        host.unitCount = 1;
        host.units[0].presentParams.BackBufferFormat = D3DFMT_X8R8G8B8;
    }
    // Restoring the real clock keeps the manual time out of later tests.
    ~FrameRateText() override {
        DestroyWindow(window);
        host.direct3D = nullptr;
        platform::testing::UseRealClock();
    }

    HWND window = nullptr;
    FakeDirect3D direct3D;
    RecordingHost host;
};

TEST_F(FrameRateText, RewrittenOnTheFirstFrameAfterMoreThanASecond) {
    host.RefreshFrameRateText();  // more than a second after the start: at once
    EXPECT_STREQ(host.units[0].frameText, "0.01 fps (640x480x32) (D24S8)");

    for (int frame = 1; frame < 60; ++frame) host.RefreshFrameRateText();
    platform::testing::AdvanceManualClock(1000000000);
    host.RefreshFrameRateText();  // 60 frames in exactly one second
    EXPECT_STREQ(host.units[0].frameText, "0.01 fps (640x480x32) (D24S8)");

    platform::testing::AdvanceManualClock(1000000);
    host.RefreshFrameRateText();  // counts this frame too
    EXPECT_NEAR(host.framesPerSecond, 61.0f / 1.001f, 0.01f);
    EXPECT_STREQ(host.units[0].frameText, "60.94 fps (640x480x32) (D24S8)");
    host.SelectUnit(0);
    EXPECT_STREQ(host.frameText, "60.94 fps (640x480x32) (D24S8)X8R8G8B8");
}

// The seconds since system start outgrow single precision at long uptimes (at 200 days it holds
// them to 2 s): the figure still follows each second, at whatever rate the frames come.
TEST_F(FrameRateText, FollowsEverySecondAtAnyUptime) {
    constexpr int64_t kSecond = 1000000000, kDay = 86400 * kSecond;
    // The last uptime is 1.8e18 ns, about 57 years, and still fits an int64.
    for (const int64_t uptime : {50 * kDay, 200 * kDay, 1800000000 * kSecond}) {
        platform::testing::UseManualClock(uptime);
        host.RefreshFrameRateText();  // long after the last text: at once
        // now and last mirror the manual clock, which the test advances but never reads back.
        int64_t now = uptime, last = uptime;
        int rate = 60, updates = 0;
        while (updates < 5 && now - uptime < 20 * kSecond) {
            // kSecond / rate truncates: a 60 fps frame is 16,666,666 ns and a 40 fps frame is
            // 25,000,000 ns.
            platform::testing::AdvanceManualClock(kSecond / rate);
            now += kSecond / rate;
            const float shown = host.framesPerSecond;
            host.RefreshFrameRateText();
            // An update is recognised only by a changed figure.
            if (host.framesPerSecond == shown) continue;
            EXPECT_LE(now - last, kSecond * 11 / 10) << uptime / kDay << " days up, update " << updates;
            EXPECT_NEAR(host.framesPerSecond, rate, rate * 0.2) << uptime / kDay << " days up, update " << updates;
            last = now;
            ++updates;
            rate = rate == 60 ? 40 : 60;  // each figure differs from the one before
        }
        EXPECT_EQ(updates, 5) << uptime / kDay << " days up: figures in the first 20 s";
    }
}

// Only the desktop format and the depth switch differ from the first test. The figure drops to 16
// with an A8R8G8B8 desktop, and the depth-format part is left off.
TEST_F(FrameRateText, DepthFigureIsThirtyTwoOnlyForX8R8G8B8) {
    direct3D.adapters[0].desktop = Mode(1024, 768, D3DFMT_A8R8G8B8);
    host.useDepthBuffer = 0;
    host.RefreshFrameRateText();
    EXPECT_STREQ(host.units[0].frameText, "0.01 fps (640x480x16)");
}

}  // namespace
