// The settings property sheet. The page reads the settings when it is made and stores them only
// when the sheet is confirmed; Cancel leaves them and the registry as they were.
#include "app/settings_sheet.h"

#include <cstdio>
#include <cstring>

#include "platform/commctrl.h"

namespace {

namespace Sheet {
inline constexpr const char* kCaption = "Oceliva Screensaver";
inline constexpr WORD kIcon = 133;
inline constexpr WORD kSettingsTemplate = 129, kHelpTemplate = 130;
inline constexpr WORD kSettingsIcon = 140, kHelpIcon = 142;
inline constexpr const char* kSettingsTitle = "Settings";
inline constexpr const char* kHelpTitle = "Help";
inline constexpr DWORD kHeaderSize = 52, kPageSize = 48;  // the record versions, as their sizes tag them
}  // namespace Sheet

namespace Page {
inline constexpr int kGlow = 1006, kExitOnMouse = 1007;
inline constexpr int kJellyfishTrackbar = 1023, kJellyfishText = 1019;
inline constexpr int kParticleTrackbar = 1010, kParticleText = 1021;
inline constexpr int kDisplaySettings = 1022;
// These are tick frequencies in trackbar units: a mark for every jellyfish, and one every 1000
// particles, so 21 marks over 0 to 20000.
inline constexpr int kJellyfishTicks = 1, kParticleTicks = 1000;
}  // namespace Page

// The Help page returns FALSE for every message, so the dialog manager's defaults drive it.
INT_PTR CALLBACK HelpPageMessage(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

int TrackbarPosition(HWND page, int id) { return static_cast<int>(SendDlgItemMessageA(page, id, TBM_GETPOS, 0, 0)); }

// 16 bytes hold any int in decimal, including its sign and the terminating NUL.
void SetNumber(HWND page, int id, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetDlgItemTextA(page, id, text);
}

// The range is set before the position, so the control clamps an out-of-range stored value; a
// stored jellyfish count of 0 shows as 1. Both limits fit the 16-bit halves of MAKELPARAM.
void SetUpTrackbar(HWND page, int id, int minimum, int maximum, uint32_t position, int ticks) {
    SendDlgItemMessageA(page, id, TBM_SETRANGE, TRUE, MAKELPARAM(minimum, maximum));
    SendDlgItemMessageA(page, id, TBM_SETPOS, TRUE, static_cast<LPARAM>(position));
    SendDlgItemMessageA(page, id, TBM_SETTICFREQ, static_cast<WPARAM>(ticks), 0);
}

}  // namespace

// Only acts on PSCB_PRECREATE with a template. If the second WORD is the extended signature, the
// style DWORD follows dlgVer, signature, helpID and exStyle at byte 12; otherwise it is the
// template's first DWORD. memcpy is used because the template bytes need not be aligned for a
// DWORD.
int CALLBACK RemoveContextHelpStyle(HWND, UINT message, LPARAM lParam) {
    if (message != PSCB_PRECREATE || !lParam) return 1;
    auto* bytes = reinterpret_cast<unsigned char*>(lParam);
    WORD second;
    std::memcpy(&second, bytes + 2, sizeof second);
    unsigned char* style = bytes + (second == kExtendedDialogSignature ? 12 : 0);
    DWORD value;
    std::memcpy(&value, style, sizeof value);
    value &= ~DS_CONTEXTHELP;
    std::memcpy(style, &value, sizeof value);
    return 1;
}

// Edits stay in the controls until PSN_APPLY, which is the only place the settings struct changes,
// so a cancelled sheet never touches it.
INT_PTR SaverApp::HandleSettingsPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    SaverSettings& s = settings;
    switch (message) {
    case WM_INITDIALOG:
        // The stored values go in as they are; the check boxes read back 0 or 1.
        CheckDlgButton(page, Page::kGlow, s.glow);
        CheckDlgButton(page, Page::kExitOnMouse, s.exitOnMouse);
        SetUpTrackbar(page, Page::kJellyfishTrackbar, settings::kMinJellyfish, settings::kMaxJellyfish, s.jellyfishCount,
                      Page::kJellyfishTicks);
        SetNumber(page, Page::kJellyfishText, static_cast<int>(s.jellyfishCount));
        // The particle range starts at 0, so no particles is a valid choice; the top is the
        // buffers' capacity.
        SetUpTrackbar(page, Page::kParticleTrackbar, 0, settings::kMaxParticles, s.particleCount, Page::kParticleTicks);
        SetNumber(page, Page::kParticleText, static_cast<int>(s.particleCount));
        return TRUE;
    // This does not check which trackbar moved: both labels are refreshed from the positions, and
    // the settings are left alone.
    case WM_HSCROLL:
        SetNumber(page, Page::kJellyfishText, TrackbarPosition(page, Page::kJellyfishTrackbar));
        SetNumber(page, Page::kParticleText, TrackbarPosition(page, Page::kParticleTrackbar));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // The display settings dialog runs over the page. Check-box clicks are only consumed here,
        // because their state is read at apply time.
        case Page::kDisplaySettings: RunDisplayDialog(page); return TRUE;
        case Page::kGlow:
        case Page::kExitOnMouse: return TRUE;
        default: return FALSE;
        }
    case WM_NOTIFY: {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!hdr) return FALSE;
        if (hdr->code == PSN_APPLY) {
            // Check boxes are stored as exactly 0 or 1. The trackbar positions are already within
            // the ranges set at WM_INITDIALOG.
            s.glow = IsDlgButtonChecked(page, Page::kGlow) ? 1 : 0;
            s.exitOnMouse = IsDlgButtonChecked(page, Page::kExitOnMouse) ? 1 : 0;
            s.jellyfishCount = static_cast<uint32_t>(TrackbarPosition(page, Page::kJellyfishTrackbar));
            s.particleCount = static_cast<uint32_t>(TrackbarPosition(page, Page::kParticleTrackbar));
            SaveScreenSettings();
            WriteSettings();
            // PSNRET_NOERROR lets the sheet close with the new values kept.
            return PSNRET_NOERROR;
        }
        return FALSE;  // PSN_KILLACTIVE: the page may be left; anything else: the default
    }
    default: return FALSE;
    }
}

INT_PTR CALLBACK ForwardSettingsPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // Before appInstance exists, or after it is cleared, messages get the dialog manager's default
    // handling.
    return appInstance ? appInstance->HandleSettingsPage(page, message, wParam, lParam) : FALSE;
}

// Page 0 is the Settings page, shown over parentWindow.
INT_PTR SaverApp::ShowSettings() { return ShowSettingsSheet(parentWindow, 0); }

INT_PTR ShowSettingsSheet(HWND parent, UINT startPage) {
    PROPSHEETPAGEA pages[2] = {};
    // The page records are filled from parallel arrays: index 0 is Settings and index 1 is Help;
    // startPage selects between them.
    const WORD templates[2] = {Sheet::kSettingsTemplate, Sheet::kHelpTemplate};
    const WORD icons[2] = {Sheet::kSettingsIcon, Sheet::kHelpIcon};
    const char* titles[2] = {Sheet::kSettingsTitle, Sheet::kHelpTitle};
    const DLGPROC procedures[2] = {ForwardSettingsPageMessage, HelpPageMessage};
    for (int i = 0; i < 2; ++i) {
        pages[i].dwSize = Sheet::kPageSize;
        pages[i].dwFlags = PSP_USEICONID | PSP_USETITLE;
        pages[i].hInstance = moduleInstance;
        pages[i].pszTemplate = MAKEINTRESOURCEA(templates[i]);
        pages[i].pszIcon = MAKEINTRESOURCEA(icons[i]);
        pages[i].pszTitle = titles[i];
        pages[i].pfnDlgProc = procedures[i];
    }
    PROPSHEETHEADERA header{};
    header.dwSize = Sheet::kHeaderSize;
    // PSH_NOAPPLYNOW removes the Apply button, so the settings are stored only when OK closes the
    // sheet. PSH_USECALLBACK is what makes pfnCallback run.
    header.dwFlags = PSH_USEICONID | PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK;
    header.hwndParent = parent;
    header.hInstance = moduleInstance;
    header.pszIcon = MAKEINTRESOURCEA(Sheet::kIcon);
    header.pszCaption = Sheet::kCaption;
    header.nPages = 2;
    header.nStartPage = startPage;
    header.ppsp = pages;
    header.pfnCallback = RemoveContextHelpStyle;
    // The modal sheet runs its own message loop, and the call returns only after the sheet closes.
    return PropertySheetA(&header);
}
