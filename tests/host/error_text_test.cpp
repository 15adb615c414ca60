/*
 * Checks how the host turns result codes into messages for the user. It covers GetErrorText's
 * mapping and its specific-or-generic flag, ShowError's message box, and how Run handles a failed
 * scene start and configure mode while in error. No box is really shown: the MessageBoxes fixture
 * installs a hook that records each box and answers IDOK, and it removes the hook in its
 * destructor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_test_support.h"
#include "recording_host.h"

namespace {

// The generic text that every unlisted code gets.
constexpr const char* kUnspecified = "There was an unspecified problem with this screen saver.";

TEST(ErrorText, MapsCodesToTextsAndTellsWhetherTheTextIsSpecific) {
    struct Case {
        HRESULT code;
        const char* text;
        BOOL specific;
    };
    const Case cases[] = {
        {E_FAIL, kUnspecified, FALSE},
        {S_OK, kUnspecified, FALSE},
        {SaverError::DeviceObjectsFailed, kUnspecified, FALSE},
        {static_cast<HRESULT>(0x80001234), kUnspecified, FALSE},
        {SaverError::NoDirect3D,
         "Direct3D 8.0 could not be initialized.  Please install the latest version of DirectX.", TRUE},
        {SaverError::InitFailed, "Could not initialize the screen saver.", TRUE},
        {SaverError::CreateDeviceFailed, "Could not create the Direct3D device.", TRUE},
        {SaverError::NoCompatibleDevices, "Could not find any compatible Direct3D devices.", TRUE},
        {SaverError::NoHardwareDevice, "No hardware-accelerated Direct3D devices were found.", TRUE},
        {SaverError::HardwareLacksFeature,
         "This screen saver requires functionality that is not available on your Direct3D hardware accelerator.",
         TRUE},
        {SaverError::HardwareLacksFeatureAtDesktop,
         "This screen saver requires functionality that is not available on your Direct3D hardware accelerator "
         "with the current desktop display settings.",
         TRUE},
        {SaverError::MediaNotFound, "Could not load required media.", TRUE},
        {SaverError::ResetFailed, "Could not reset the Direct3D device.", TRUE},
        {E_OUTOFMEMORY, "Not enough memory.", TRUE},
        {D3DERR_OUTOFVIDEOMEMORY, "Not enough video memory.", TRUE},
        {SaverError::NoPreview, "No preview available", TRUE},
    };
    RecordingHost host;
    for (const Case& c : cases) {
        // Each buffer starts as "stale", so every case shows the text is written in full, generic
        // texts included.
        char text[400] = "stale";
        EXPECT_EQ(host.GetErrorText(c.code, text, sizeof text), c.specific) << c.text;
        EXPECT_STREQ(text, c.text);
    }
    // A 10-byte buffer keeps 9 characters and the terminator, giving "Not enoug".
    char small[10];
    host.GetErrorText(E_OUTOFMEMORY, small, sizeof small);
    EXPECT_STREQ(small, "Not enoug");
}

struct Box {
    std::string text, caption;
    UINT type;
};

// Records every message box and answers it at once.
class MessageBoxes : public ::testing::Test {
protected:
    MessageBoxes() {
        // The lambda captures this, so the hook must be cleared before the fixture is destroyed.
        platform::testing::AnswerMessageBoxes([this](const std::string& text, const std::string& caption, UINT type) {
            boxes.push_back({text, caption, type});
            return IDOK;
        });
    }
    ~MessageBoxes() override { platform::testing::AnswerMessageBoxes(nullptr); }

    std::vector<Box> boxes;
};

TEST_F(MessageBoxes, ShowErrorUsesTheTitleAsCaption) {
    RecordingHost host;
    // ShowError hands its code back so a caller can return it directly. The box carries the error
    // icon and the screen saver's title as caption.
    EXPECT_EQ(host.ShowError(SaverError::MediaNotFound), SaverError::MediaNotFound);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could not load required media.");
    EXPECT_EQ(boxes[0].caption, "Oceliva Screensaver");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONERROR));
}

// Run returns 0 after the scripted InitScene failure, nothing is called after it, and the error
// reaches the user once.
TEST_F(MessageBoxes, FailedSceneIsShownOnceByRun) {
    RecordingHost host;
    host.mode = SaverMode::Test;
    host.results["InitScene"] = E_OUTOFMEMORY;
    EXPECT_EQ(host.Run(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Not enough memory.");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"InitScene"}));
}

// Error mode replaces the settings dialog with a box for the stored error. The second host, not in
// error, opens the settings and adds no box.
TEST_F(MessageBoxes, ConfigureInErrorModeShowsTheErrorInsteadOfTheSettings) {
    RecordingHost host;
    host.mode = SaverMode::Configure;
    host.errorMode = 1;
    host.errorCode = SaverError::NoCompatibleDevices;
    host.Run();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could not find any compatible Direct3D devices.");
    EXPECT_EQ(host.Count("ShowSettings"), 0);

    RecordingHost settings;
    settings.mode = SaverMode::Configure;
    settings.Run();
    EXPECT_EQ(settings.Count("ShowSettings"), 1);
    EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
