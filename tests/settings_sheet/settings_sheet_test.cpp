/*
 * Drives the screen saver's settings sheet and display dialogs through the platform's test hooks
 * and checks what they show and what they store in the registry. Each test first registers a
 * callback with OnDialogOpen, which acts on the window once the dialog opens, then runs
 * ShowSettings or RunDisplayDialog and checks the result and the stored values afterwards. The
 * fixture points the registry at a scratch folder and builds one monitor on one adapter, so the
 * stored values and the listed modes come only from what each test sets up. Capture writes the
 * open window as a PNG for people to look at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/settings_sheet.h"
#include "backend/backend.h"
#include "platform/resource_table.h"
#include "platform/testing.h"
#include "registry_values.h"
#include "scratch_folder.h"

namespace {

namespace pt = platform::testing;
namespace fs = std::filesystem;
// The registry key under HKEY_CURRENT_USER that the app is given as its registry path and that the
// tests read the stored values back from.
constexpr const char* kKey = "Software\\Quarnel\\Oceliva";

class SettingsSheet : public ::testing::Test {
protected:
    SettingsSheet() {
        // Registry reads and writes go to files in this test's scratch folder, so each test starts
        // with an empty registry.
        pt::SetRegistryDirectory(scratch.path().string());
        std::strcpy(app.registryPath, kKey);
        // One monitor on one adapter with two 16-bit modes of one size and a 32-bit one.
        std::memset(&adapter, 0, sizeof adapter);
        adapter.hasHal = adapter.hasHalModes = TRUE;
        adapter.deviceTypeCount = 1;
        adapter.deviceTypes[0].deviceType = D3DDEVTYPE_HAL;
        // Modes 0 and 1 share a size and a depth and differ only in format, which the display
        // dialog tests rely on to tell two items with the same label apart.
        adapter.deviceTypes[0].modeCount = 3;
        adapter.deviceTypes[0].modes[0] = {640, 480, D3DFMT_X1R5G5B5, 0, D3DFMT_UNKNOWN};
        adapter.deviceTypes[0].modes[1] = {640, 480, D3DFMT_R5G6B5, 0, D3DFMT_UNKNOWN};
        adapter.deviceTypes[0].modes[2] = {1024, 768, D3DFMT_X8R8G8B8, 0, D3DFMT_UNKNOWN};
        // The adapter is a fixture member, so the app only borrows it, and the destructor clears
        // this pointer again.
        app.adapters[0] = &adapter;
        app.adapterCount = 1;
        app.monitorCount = 1;
        std::strcpy(app.monitors[0].adapterName, "Test Adapter");
        app.monitors[0].adapterIndex = 0;
        app.oneScreenOnly = TRUE;
    }
    ~SettingsSheet() override {
        // Clears the dialog callback so it cannot outlive the locals it captured by reference.
        pt::OnDialogOpen(nullptr);
        app.adapters[0] = nullptr;
        app.adapterCount = 0;
    }
    static void Capture(HWND window, const char* name) {
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(pt::ReadWindowPixels(window, &w, &h, &pixels));
        std::vector<unsigned char> rgba;
        // The low byte of each pixel becomes red, the next green and the third blue, and alpha is
        // always set to 255.
        for (uint32_t p : pixels) rgba.insert(rgba.end(), {static_cast<unsigned char>(p & 0xFF),
                                                           static_cast<unsigned char>((p >> 8) & 0xFF),
                                                           static_cast<unsigned char>((p >> 16) & 0xFF), 255});
        // Without the variable the picture goes to /tmp.
        const char* folder = std::getenv("OCELIVA_TEST_TMP");
        EXPECT_TRUE(platform::backend::WritePng(std::string(folder ? folder : "/tmp") + "/" + name, w, h, rgba)) << w << "x" << h;
    }
    ScratchFolder scratch{"sheet"};
    SaverApp app;
    AdapterSlot adapter;
};

HWND Page(HWND sheet) {
    // Returns the first visible child of the sheet that holds control 1023, the trackbar page, or
    // null when no child does.
    for (HWND c = GetWindow(sheet, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgItem(c, 1023) && IsWindowVisible(c)) return c;
    return nullptr;
}

TEST_F(SettingsSheet, RemovesTheHelpStyleFromEitherTemplateKind) {
    struct Case {
        std::vector<unsigned char> bytes;
        size_t styleAt;
    } cases[] = {{{0x00, 0x20, 0xC8, 0x80, 0, 0, 0, 0}, 0},
                 {{1, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x20, 0xC8, 0x80}, 12}};
    for (Case& c : cases) {
        EXPECT_EQ(RemoveContextHelpStyle(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(c.bytes.data())), 1);
        DWORD style;
        std::memcpy(&style, c.bytes.data() + c.styleAt, 4);
        EXPECT_EQ(style, 0x80C80000u) << c.styleAt;
        // The callback returns 1 for a message it has no template to edit as well.
        EXPECT_EQ(RemoveContextHelpStyle(nullptr, PSCB_INITIALIZED, 0), 1);
    }
}

TEST_F(SettingsSheet, OkStoresThePageWithinItsLimitsEvenUnchanged) {
    app.settings.glow = 2;  // a stored value a two-state box cannot show
    app.settings.exitOnMouse = 0;
    app.settings.jellyfishCount = 64;
    app.settings.particleCount = 20000;
    // Runs while the sheet is open: it checks the page shows the stored values, moves the trackbar
    // one step left, which the count box follows from 64 to 63, and then presses OK.
    pt::OnDialogOpen([&](HWND sheet) {
        HWND page = Page(sheet);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(IsDlgButtonChecked(page, 1006), 1u);
        EXPECT_EQ(pt::ControlText(GetDlgItem(page, 1019)), "64");
        EXPECT_EQ(pt::ControlText(GetDlgItem(page, 1021)), "20000");
        EXPECT_EQ(SendDlgItemMessageA(page, 1023, TBM_GETNUMTICS, 0, 0), 64);
        EXPECT_EQ(SendDlgItemMessageA(page, 1010, TBM_GETNUMTICS, 0, 0), 21);
        pt::PressKeyOn(GetDlgItem(page, 1023), VK_LEFT);
        EXPECT_EQ(pt::ControlText(GetDlgItem(page, 1019)), "63");
        EXPECT_EQ(GetWindowLongA(sheet, GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0);
        EXPECT_EQ(GetDlgItem(sheet, 0x3021), nullptr) << "no Apply button";
        Capture(sheet, "settings_sheet.png");
        pt::ClickControl(GetDlgItem(sheet, IDOK));
    });
    EXPECT_EQ(app.ShowSettings(), 1) << "the sheet's result";
    EXPECT_EQ(ReadDwordValue(kKey, "Glow"), 1u);
    EXPECT_EQ(ReadDwordValue(kKey, "Num"), 63u);
    EXPECT_EQ(ReadDwordValue(kKey, "NumofP"), 20000u);
    EXPECT_EQ(ReadDwordValue(kKey, "ExitonMouse"), 0u);
    // OK also creates the key of the first screen under the app's key.
    EXPECT_TRUE(KeyExists("Software\\Quarnel\\Oceliva\\Screen 1"));
}

// The sheet's key and its screen's key in place, so that OK tries every value.
constexpr const char* kBothKeys = "[Software\\Quarnel\\Oceliva]\n[Software\\Quarnel\\Oceliva\\Screen 1]\n";

// Four ways of making the registry file unwritable, each expected to write exactly one line to
// stderr that names the file and the reason, while the sheet itself still returns 1.
TEST_F(SettingsSheet, OkThatCannotBeSavedSaysSoOnce) {
    struct Case {
        const char* name;
        void (*plant)(const fs::path& file);
        const char* says;
    } cases[] = {
        {"read-only file",
         [](const fs::path& file) {
             std::ofstream(file) << kBothKeys;
             fs::permissions(file, fs::perms(0444));
         },
         "it is read-only"},
        {"link to /dev/null", [](const fs::path& file) { fs::create_symlink("/dev/null", file); },
         "which is not a regular file"},
        {"lock file that is a folder",
         [](const fs::path& file) {
             std::ofstream(file) << kBothKeys;
             fs::create_directory(file.string() + ".lock");
         },
         "cannot open the lock file"},
        {"link into a missing folder",
         [](const fs::path& file) { fs::create_symlink(file.parent_path() / "gone" / "user.reg", file); },
         "No such file or directory"},
    };
    // One callback serves every case and presses OK as soon as the sheet opens.
    pt::OnDialogOpen([](HWND sheet) { pt::ClickControl(GetDlgItem(sheet, IDOK)); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own registry folder, named after it, so what one case plants cannot
        // affect the next.
        const fs::path folder = scratch.path() / c.name;
        fs::create_directories(folder);
        pt::SetRegistryDirectory(folder.string());
        const std::string file = pt::RegistryFile(HKEY_CURRENT_USER);
        c.plant(file);
        ReadDwordValue(kKey, "Num");  // a file that cannot be read says so here, before the save

        ::testing::internal::CaptureStderr();
        EXPECT_EQ(app.ShowSettings(), 1);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("cannot write " + file), std::string::npos) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;

        // Mended, the file takes a write again, which ends what was said of it.
        fs::remove_all(folder);
        fs::create_directories(folder);
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
}

TEST_F(SettingsSheet, CancelStoresNothing) {
    app.settings.jellyfishCount = 5;
    pt::OnDialogOpen([&](HWND sheet) {
        // End moves the trackbar to its last position, a change that Cancel must throw away.
        pt::PressKeyOn(GetDlgItem(Page(sheet), 1023), VK_END);
        pt::ClickControl(GetDlgItem(sheet, IDCANCEL));
    });
    EXPECT_EQ(app.ShowSettings(), 0) << "the sheet's result";
    EXPECT_EQ(ReadDwordValue(kKey, "Num"), std::nullopt);
    EXPECT_EQ(app.settings.jellyfishCount, 5u);

    // While dialog boxes are made to fail, ShowSettings returns -1.
    pt::FailDialogBoxes(true);
    EXPECT_EQ(app.ShowSettings(), -1);
    pt::FailDialogBoxes(false);
}

TEST_F(SettingsSheet, DisplayDialogListsTheModesAndCancelUndoesTheChoice) {
    adapter.preferredWidth = 640;
    adapter.preferredHeight = 480;
    adapter.preferredFormat = D3DFMT_R5G6B5;
    pt::OnDialogOpen([&](HWND d) {
        EXPECT_EQ(pt::ControlText(GetDlgItem(d, 2002)), "Test Adapter");
        EXPECT_EQ(pt::ControlText(GetDlgItem(d, 2003)), "The screen saver can use hardware 3D rendering on this monitor.");
        HWND modes = GetDlgItem(d, 2011);
        // Automatic comes first, then one item per mode in the adapter's order, so the two 16-bit
        // modes share a label.
        EXPECT_EQ(pt::ComboItems(modes), (std::vector<std::string>{"Automatic", "640 by 480, 16 bit color",
                                                                   "640 by 480, 16 bit color", "1024 by 768, 32 bit color"}));
        // Item 2 is R5G6B5, the preferred format, because Automatic shifts every mode down by one.
        EXPECT_EQ(SendMessageA(modes, CB_GETCURSEL, 0, 0), 2);
        // Automatic's item data is -1, where no mode index can be.
        EXPECT_EQ(SendMessageA(modes, CB_GETITEMDATA, 0, 0), -1);
        pt::ChooseComboItem(modes, 1);
        EXPECT_EQ(adapter.preferredFormat, D3DFMT_X1R5G5B5);
        pt::ChooseComboItem(modes, 0);
        EXPECT_EQ(adapter.preferredWidth, 0u);
        Capture(d, "display_settings.png");
        pt::ClickControl(GetDlgItem(d, IDCANCEL));
    });
    EXPECT_EQ(app.RunDisplayDialog(nullptr), IDCANCEL);
    EXPECT_EQ(adapter.preferredWidth, 640u);
    EXPECT_EQ(adapter.preferredFormat, D3DFMT_R5G6B5);
}

TEST_F(SettingsSheet, DisplayDialogWithoutAnAdapterShowsNoModes) {
    app.monitorCount = 0;  // slot 0 is then no monitor at all
    pt::OnDialogOpen([&](HWND d) {
        EXPECT_EQ(SendDlgItemMessageA(d, 2011, CB_GETCOUNT, 0, 0), 0);
        EXPECT_EQ(pt::ControlText(GetDlgItem(d, 2003)), "The screen saver cannot be displayed on this monitor.");
        pt::ClickControl(GetDlgItem(d, IDOK));
    });
    EXPECT_EQ(app.RunDisplayDialog(nullptr), IDOK);
}

// The access keys of both display dialogs, typed as the user types them: each reaches the control
// it names, and the dialog's own code hears it as it hears a click.
TEST_F(SettingsSheet, DisplayDialogsAnswerTheirAccessKeys) {
    AdapterSlot second = adapter;
    // One row per key: whether a second adapter is present, the control that has focus and the key
    // pressed, the starting black setting, and after the key the message box caption, the focused
    // control and the expected black and all-screens-same settings.
    struct Row {
        bool several;
        int focus, key;
        unsigned modifiers;
        BOOL startBlack;
        const char* box;  // the caption of the message box it opens, or none
        int focusAfter;
        BOOL leaveBlack, allScreensSame;
    };
    const Row rows[] = {
        {false, IDOK, 'H', pt::kAlt, FALSE, "Test Adapter", 2004, FALSE, FALSE},
        {false, IDOK, 'M', pt::kAlt, FALSE, nullptr, 2011, FALSE, FALSE},
        {true, IDOK, 'H', pt::kAlt, FALSE, "Test Adapter", 2004, FALSE, FALSE},
        {true, IDOK, 'M', pt::kAlt, FALSE, nullptr, 2011, FALSE, FALSE},
        {true, IDOK, 'N', pt::kAlt, FALSE, nullptr, 2008, TRUE, FALSE},
        {true, IDOK, 'S', pt::kAlt, TRUE, nullptr, 2007, FALSE, FALSE},
        {true, 2007, VK_DOWN, 0, FALSE, nullptr, 2008, TRUE, FALSE},
        {true, 2008, VK_UP, 0, TRUE, nullptr, 2007, FALSE, FALSE},
        {true, IDOK, 'I', pt::kAlt, FALSE, nullptr, 2015, FALSE, TRUE},
    };
    for (const Row& row : rows) {
        app.adapters[1] = row.several ? &second : nullptr;
        app.adapterCount = row.several ? 2 : 1;
        app.oneScreenOnly = row.several ? FALSE : TRUE;
        // Both adapters start each row with the same black setting, and allScreensSame is reset
        // because row I's key sets it.
        adapter.leaveBlack = second.leaveBlack = row.startBlack;
        app.allScreensSame = FALSE;
        std::string box;
        // Records the caption of any message box the key opens and answers OK, so a box cannot
        // hold up the row.
        pt::AnswerMessageBoxes([&](const std::string&, const std::string& caption, UINT) {
            box = caption;
            return IDOK;
        });
        pt::OnDialogOpen([&](HWND d) {
            pt::PressKeyOn(GetDlgItem(d, row.focus), row.key, row.modifiers);
            EXPECT_EQ(box, row.box ? row.box : "") << row.several << " " << row.key;
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), row.focusAfter) << row.several << " " << row.key;
            EXPECT_EQ(adapter.leaveBlack, row.leaveBlack) << row.several << " " << row.key;
            // The mode list is enabled exactly when the screen is not left black.
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, 2011)), !row.leaveBlack) << row.several << " " << row.key;
            EXPECT_EQ(app.allScreensSame, row.allScreensSame) << row.several << " " << row.key;
            Capture(d, (std::string("display_keys_") + (row.several ? "201_" : "200_") + std::to_string(row.key) + ".png").c_str());
            pt::ClickControl(GetDlgItem(d, IDOK));
        });
        EXPECT_EQ(app.RunDisplayDialog(nullptr), IDOK);
    }
    // Clears the message box answer so later tests get real boxes.
    pt::AnswerMessageBoxes(nullptr);
    app.adapters[1] = nullptr;
}

// With several monitors the tab names the monitor: without one there is no monitor to show or
// change. And a mode item whose data names none of the adapter's modes, or no item at all,
// leaves the preference as it was.
TEST_F(SettingsSheet, DisplayDialogTakesNoMonitorWithoutATabAndNoModeWithoutAnEntry) {
    AdapterSlot second = adapter;
    app.adapters[1] = &second;
    app.adapterCount = 2;
    app.oneScreenOnly = FALSE;
    adapter.preferredWidth = 1024;
    adapter.preferredHeight = 768;
    adapter.preferredFormat = D3DFMT_X8R8G8B8;
    pt::OnDialogOpen([&](HWND d) {
        HWND tabs = GetDlgItem(d, 2000);
        ASSERT_NE(tabs, nullptr) << "the dialog of several monitors";
        HWND modes = GetDlgItem(d, 2011);
        const WPARAM changed = MAKEWPARAM(2011, CBN_SELCHANGE);
        // Gives item 1 a data value that names none of the adapter's three modes, then selects it
        // and sends the change notification as the dialog would receive it.
        SendMessageA(modes, CB_SETITEMDATA, 1, 99);
        SendMessageA(modes, CB_SETCURSEL, 1, 0);
        SendMessageA(d, WM_COMMAND, changed, reinterpret_cast<LPARAM>(modes));
        // No selection at all, reported the same way, must also leave the preference alone.
        SendMessageA(modes, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SendMessageA(d, WM_COMMAND, changed, reinterpret_cast<LPARAM>(modes));
        EXPECT_EQ(adapter.preferredWidth, 1024u);
        EXPECT_EQ(adapter.preferredHeight, 768u);
        EXPECT_EQ(adapter.preferredFormat, D3DFMT_X8R8G8B8);

        // With every tab gone, a tab change names no monitor, so the dialog clears the adapter
        // name and the mode list.
        SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
        NMHDR tabChanged{tabs, 2000, TCN_SELCHANGE};
        SendMessageA(d, WM_NOTIFY, 2000, reinterpret_cast<LPARAM>(&tabChanged));
        EXPECT_EQ(pt::ControlText(GetDlgItem(d, 2002)), "");
        EXPECT_EQ(pt::ControlText(GetDlgItem(d, 2003)), "The screen saver cannot be displayed on this monitor.");
        EXPECT_EQ(SendMessageA(modes, CB_GETCOUNT, 0, 0), 0);
        pt::ClickControl(GetDlgItem(d, IDOK));
    });
    EXPECT_EQ(app.RunDisplayDialog(nullptr), IDOK);
    // Resets the slot before the local second adapter goes out of scope.
    app.adapters[1] = nullptr;
    EXPECT_EQ(adapter.preferredWidth, 1024u);
}

}  // namespace
