// Message boxes: modal, drawn by the layer, their loop keeps other windows' messages flowing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backend/backend.h"
#include "platform/testing.h"
#include "recorder.h"

namespace {

TEST(MessageBoxes, ModalLoopKeepsOtherWindowsMessagesFlowing) {
    Recorder r;
    HWND saver = r.Create(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    Recorder::Pump();
    r.Clear();
    std::string text, caption;
    int bw = 0, bh = 0;
    std::vector<uint32_t> box;
    platform::testing::AnswerMessageBoxes([&](const std::string& t, const std::string& c, UINT) {
        text = t, caption = c;
        platform::testing::ReadWindowPixels(GetActiveWindow(), &bw, &bh, &box);
        return IDOK;
    });
    PostMessageA(saver, WM_USER, 7, 0);
    InvalidateRect(saver, nullptr, FALSE);
    int answer = MessageBoxA(nullptr, "Your display card doesnot support VS1.1\nThis program will exit!", "Oceliva",
                             MB_OK | MB_ICONERROR);
    platform::testing::AnswerMessageBoxes(nullptr);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(caption, "Oceliva");
    EXPECT_EQ(text, "Your display card doesnot support VS1.1\nThis program will exit!");
    // The box was up, drawn by the layer: a caption over a button-face client area.
    ASSERT_GT(bw, 100);
    EXPECT_EQ(box[static_cast<size_t>(bh - 10) * bw + bw / 2 + 60], GetSysColor(COLOR_BTNFACE));
    if (const char* dir = std::getenv("OCELIVA_TEST_TMP")) {
        std::vector<unsigned char> rgba;
        for (uint32_t p : box) rgba.insert(rgba.end(), {GetRValue(p), GetGValue(p), GetBValue(p), 255});
        std::system((std::string("mkdir -p ") + dir).c_str());
        platform::backend::WritePng(std::string(dir) + "/message_box.png", bw, bh, rgba);
    }
    // Handled inside the box's loop, before it returned.
    EXPECT_EQ(r.Only(saver, {WM_USER, WM_PAINT}), (std::vector<UINT>{WM_USER, WM_PAINT}));
}

int g_key = 0;

TEST(MessageBoxes, KeysAnswerTheBox) {
    Recorder r;
    struct Case {
        UINT type;
        int key;
        int answer;
    } cases[] = {{MB_OK, VK_RETURN, IDOK}, {MB_OK, VK_ESCAPE, IDOK}, {MB_YESNO, 'N', IDNO},
                 {MB_OKCANCEL, VK_ESCAPE, IDCANCEL}, {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO}};
    for (const Case& c : cases) {
        // Pressed once the box is up: it is the active window then.
        g_key = c.key;
        SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
            KillTimer(nullptr, id);
            platform::testing::PressKey(GetActiveWindow(), g_key);
        });
        EXPECT_EQ(MessageBoxA(nullptr, "Question?", "Box", c.type), c.answer) << c.type << " " << c.key;
    }
}

}  // namespace

// While the box is up, the window it belongs to (a dialog here) takes no input: a click on one of
// its controls does nothing. It is enabled again after, and one that was disabled stays disabled.
TEST(MessageBoxes, DisableTheirOwnersTopLevelWindowWhileUp) {
    Recorder r;
    HWND main = r.Create(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 300, 200);
    HWND dialog = r.Create(WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 240, 160, main);
    HWND control = r.Create(WS_CHILD | WS_VISIBLE, 10, 10, 60, 30, dialog);
    ASSERT_NE(control, nullptr);
    Recorder::Pump();
    struct Case {
        HWND owner;  // handed to the box: the dialog or one of its controls
        bool disabledBefore;
    } cases[] = {{dialog, false}, {control, false}, {dialog, true}};
    for (const Case& c : cases) {
        EnableWindow(dialog, c.disabledBefore ? FALSE : TRUE);
        r.Clear();
        bool dialogEnabled = true, mainEnabled = false;
        platform::testing::AnswerMessageBoxes([&](const std::string&, const std::string&, UINT) {
            dialogEnabled = IsWindowEnabled(dialog);
            mainEnabled = IsWindowEnabled(main);
            // The control's middle, in the dialog's window coordinates (below its caption).
            RECT d, k;
            GetWindowRect(dialog, &d);
            GetWindowRect(control, &k);
            platform::testing::Click(dialog, k.left - d.left + 30, k.top - d.top + 15);
            Recorder::Pump();
            return IDOK;
        });
        EXPECT_EQ(MessageBoxA(c.owner, "Help", "Box", MB_OK), IDOK);
        platform::testing::AnswerMessageBoxes(nullptr);
        EXPECT_FALSE(dialogEnabled) << c.disabledBefore;
        EXPECT_TRUE(mainEnabled) << "the dialog's owner is not the box's";
        EXPECT_TRUE(r.Only(control, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty()) << "the click reached the control";
        EXPECT_EQ(IsWindowEnabled(dialog), c.disabledBefore ? FALSE : TRUE);
    }
}
