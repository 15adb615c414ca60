// Dialog templates: the settings sheet's pages 129 and 130, and the display settings for one
// monitor (200) and for several (201).
#include "platform/commctrl.h"
#include "platform/resource_table.h"

namespace {

using platform::DialogControlResource;
using platform::DialogResource;

// Shared style sets for the templates below. kHiddenText lacks WS_VISIBLE, so its statics are
// created hidden but keep their captions, such as "Automatic" and "%d by %d, %d bit color".
constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
constexpr DWORD kGroup = kShown | BS_GROUPBOX;
constexpr DWORD kText = kShown | WS_GROUP | SS_LEFT;
constexpr DWORD kCentred = kShown | WS_GROUP | SS_CENTER;
constexpr DWORD kHiddenText = WS_CHILD | WS_GROUP | SS_LEFT;
constexpr DWORD kPush = kShown | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kDefaultPush = kShown | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr DWORD kCheck = kShown | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kModeList = kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kTrackbar = kShown | WS_TABSTOP | TBS_AUTOTICKS;
// DS_SETFONT makes the font named in each template (8-point "MS Shell Dlg") apply, and WS_CHILD
// lets the page sit inside the settings sheet rather than stand alone.
constexpr DWORD kPageStyle = WS_CHILD | WS_BORDER | DS_SETFONT | DS_FIXEDSYS | DS_3DLOOK;

// Each entry gives class, id, caption, style, extended style, then x, y, width and height. An id
// of -1 marks group boxes and labels that are never addressed. Statics 1019 and 1021 start as "1"
// and "5000" beside trackbars 1023 and 1010.
const DialogControlResource kSettingsPage[] = {
    {"BUTTON", -1, "Jellyfish Settings", kGroup, 0, 7, 7, 231, 65},
    {"BUTTON", -1, "Display Settings", kGroup, 0, 7, 130, 231, 28},
    {"BUTTON", 1006, "Jellyfish Glow", kCheck, 0, 24, 18, 63, 10},
    {"BUTTON", 1007, "Exit on Mouse", kCheck, 0, 104, 18, 62, 10},
    {"BUTTON", -1, "Num of Jellyfishs", kGroup, 0, 16, 33, 212, 34},
    {TRACKBAR_CLASSA, 1023, "", kTrackbar, 0, 29, 45, 160, 14},
    {"STATIC", 1019, "1", kCentred, 0, 196, 46, 21, 12},
    {"BUTTON", 1022, "Press This to do Display Settings", kPush, WS_EX_STATICEDGE, 97, 138, 134, 16},
    {"BUTTON", -1, "Num of Particles", kGroup, 0, 7, 78, 231, 46},
    {TRACKBAR_CLASSA, 1010, "", kTrackbar, 0, 51, 100, 142, 16},
    {"STATIC", -1, "Min", kCentred, 0, 18, 99, 23, 8},
    {"STATIC", -1, "Max", kCentred, 0, 203, 99, 22, 8},
    {"STATIC", 1021, "5000", kCentred, 0, 100, 88, 43, 10},
};

// The keys listed are the ones in accelerator table 134. The labels are placed by their y, not by
// their order in the array: F1 at y 24 is topmost and F at y 109 is lowest.
const DialogControlResource kHelpPage[] = {
    {"BUTTON", -1, "Help", kGroup, 0, 7, 7, 231, 129},
    {"STATIC", -1, "", kShown | SS_BLACKFRAME, 0, 7, 142, 231, 15},
    {"STATIC", -1, "F            Full/Windowed mode", kText, 0, 55, 109, 109, 8},
    {"STATIC", -1, "S            Show frame rate", kText, 0, 55, 92, 92, 8},
    {"STATIC", -1, "A            Show Setting Dialog", kText, 0, 55, 75, 100, 8},
    {"STATIC", -1, "Esc         Exit", kText, 0, 55, 58, 48, 8},
    {"STATIC", -1, "F1          Show help", kText, 0, 55, 24, 73, 8},
    {"STATIC", -1, "F4          On top of other windows", kText, 0, 55, 41, 118, 8},
};

// WS_VISIBLE is removed from checkbox 2005, so it is hidden here, while the per-monitor template
// shows it. Both templates use the same control ids from 2002 to 2016.
const DialogControlResource kDisplaySettings[] = {
    {"BUTTON", -1, "Video adapter", kGroup, 0, 7, 7, 241, 69},
    {"STATIC", -1, "Name:", kText, 0, 13, 18, 33, 8},
    {"STATIC", 2002, "", kText, 0, 57, 18, 159, 8},
    {"STATIC", -1, "Rendering:", kText, 0, 13, 31, 36, 8},
    {"STATIC", 2003, "", kText, 0, 57, 31, 130, 17},
    {"BUTTON", 2004, "&Help", kPush, 0, 194, 33, 50, 14},
    {"BUTTON", 2005, "&Disable hardware 3D rendering", kCheck & ~WS_VISIBLE, 0, 14, 54, 215, 10},
    {"BUTTON", 2009, "Display mode", kGroup, 0, 7, 84, 241, 55},
    {"STATIC", 2010, "Display &mode for this video adapter:", kText, 0, 13, 95, 126, 8},
    {"COMBOBOX", 2011, "", kModeList, 0, 144, 93, 100, 133},
    {"STATIC", 2013,
     "Note: The Automatic display mode finds a mode that works well with your current screen saver settings and "
     "video adapter.",
     kText, 0, 13, 109, 227, 27},
    {"STATIC", 2012, "Automatic", kHiddenText, 0, 184, 126, 32, 8},
    {"STATIC", 2016, "%d by %d, %d bit color", kHiddenText, 0, 13, 152, 71, 8},
    {"BUTTON", IDOK, "OK", kDefaultPush, 0, 143, 148, 50, 14},
    {"BUTTON", IDCANCEL, "Cancel", kPush, 0, 197, 148, 50, 14},
};

// Never shown by this program; the same controls inside a tab per monitor.
const DialogControlResource kDisplaySettingsPerMonitor[] = {
    {WC_TABCONTROLA, 2000, "", kShown | WS_TABSTOP, 0, 7, 7, 256, 201},
    {"STATIC", 2001, "Monitor %d", kHiddenText, 0, 20, 200, 40, 8},
    {"BUTTON", -1, "Video adapter", kGroup, 0, 14, 26, 242, 69},
    {"STATIC", -1, "Name:", kText, 0, 20, 37, 33, 8},
    {"STATIC", 2002, "", kText, 0, 64, 37, 159, 8},
    {"STATIC", -1, "Rendering:", kText, 0, 20, 50, 36, 8},
    {"STATIC", 2003, "", kText, 0, 64, 50, 130, 17},
    {"BUTTON", 2004, "&Help", kPush, 0, 201, 52, 50, 14},
    {"BUTTON", 2005, "&Disable hardware 3D rendering on this monitor", kCheck, 0, 21, 73, 225, 10},
    {"BUTTON", 2006, "Monitor usage", kGroup, 0, 14, 99, 242, 37},
    {"BUTTON", 2007, "Display &screen saver on this monitor", kShown | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0,
     21, 110, 220, 10},
    {"BUTTON", 2008, "Display &nothing on this monitor", kShown | BS_AUTORADIOBUTTON, 0, 21, 122, 220, 10},
    {"BUTTON", 2009, "Display mode", kGroup, 0, 14, 140, 242, 62},
    {"STATIC", 2010, "Display &mode for this video adapter:", kText, 0, 20, 152, 126, 8},
    {"COMBOBOX", 2011, "", kModeList, 0, 151, 150, 100, 133},
    {"STATIC", 2013,
     "Note: The Automatic display mode finds a mode that works well with your current screen saver settings and "
     "video adapter.",
     kText, 0, 20, 168, 227, 27},
    {"STATIC", 2012, "Automatic", kHiddenText, 0, 190, 200, 32, 8},
    {"STATIC", 2016, "%d by %d, %d bit color", kHiddenText, 0, 60, 200, 71, 8},
    {"BUTTON", 2014, "General Monitor Settings", kGroup, 0, 7, 214, 256, 36},
    {"BUTTON", 2015, "Render same &image on all monitors", kCheck, 0, 14, 230, 220, 10},
    {"BUTTON", IDOK, "OK", kDefaultPush, 0, 158, 260, 50, 14},
    {"BUTTON", IDCANCEL, "Cancel", kPush, 0, 213, 260, 50, 14},
};

// Both pages use the same page style and the same 245 by 164 size; they differ only in title and
// controls.
const platform::EmbeddedDialog kDialog129{
    129, DialogResource{true, kPageStyle, 0, 0, 0, 245, 164, "Settings", 8, "MS Shell Dlg", kSettingsPage}};
const platform::EmbeddedDialog kDialog130{
    130, DialogResource{true, kPageStyle, 0, 0, 0, 245, 164, "Help", 8, "MS Shell Dlg", kHelpPage}};
// The single-monitor display settings dialog, 255 by 170, is a standalone dialog rather than a
// page.
const platform::EmbeddedDialog kDialog200{
    200, DialogResource{false, 0x80c800cc, 0, 0, 0, 255, 170, "Display Settings", 8, "MS Shell Dlg", kDisplaySettings}};
// The id 200 + 1 registers this template as dialog 201; it is larger (270 by 281) to hold the tab
// control and the monitor usage group.
const platform::EmbeddedDialog kDialog201{200 + 1, DialogResource{false, 0x80c800c4, 0, 0, 0, 270, 281,
                                                                 "Display Settings", 8, "MS Shell Dlg",
                                                                 kDisplaySettingsPerMonitor}};

}  // namespace
