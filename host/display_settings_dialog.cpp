// The display-settings dialog: while it is open every change goes into the live adapter slots;
// Cancel puts back the copies taken when it opened.
#include "host/display_settings_dialog.h"

#include <cstdio>
#include <memory>

#include "platform/commctrl.h"

namespace {

namespace Dialog {
// Dialog template ids: RunDisplayDialog picks the one-monitor template when there are fewer than
// two adapters or oneScreenOnly is set.
inline constexpr int kOneMonitor = 200, kSeveralMonitors = 201;
// kMonitorFormat, kAutomaticText and kModeFormat are read only for their texts, which serve as the
// tab-name format, the first mode entry and the mode-entry format.
inline constexpr int kTabs = 2000, kMonitorFormat = 2001, kAdapterName = 2002, kRendering = 2003, kHelp = 2004;
inline constexpr int kDisableHardware = 2005, kUsageGroup = 2006, kShowSaver = 2007, kLeaveBlack = 2008;
inline constexpr int kModeGroup = 2009, kModeLabel = 2010, kModeList = 2011, kAutomaticText = 2012, kNote = 2013;
inline constexpr int kAllScreensSame = 2015, kModeFormat = 2016;
// Rendering texts and the help texts of the adapter flags.
inline constexpr UINT kCanUseHardware = 2210, kCanUseSoftware = 2211, kCannotDisplay = 2212;
// Buffer sizes in characters for the rendering text and the help text loaded from the string
// table.
inline constexpr int kRenderingCapacity = 200, kHelpCapacity = 500;
}  // namespace Dialog

// What the dialog took when it opened, for Cancel.
struct SavedSettings {
    // One deep copy per adapter slot, left null where the host slot was empty when the dialog
    // opened.
    std::unique_ptr<AdapterSlot> adapters[HostLimits::kAdapters];
    BOOL allScreensSame = FALSE;
};
// Created at WM_INITDIALOG and deleted by Finish, so it exists only while a dialog is open. Being
// a single pointer, it serves one dialog at a time.
SavedSettings* g_saved = nullptr;

// The monitor the dialog works on: the best adapter's with oneScreenOnly, else the tab's.
INT CurrentMonitor(SaverHost& host, HWND dialog, UINT tabMessage) {
    INT best = -1;
    if (host.oneScreenOnly && host.FindBestAdapter(&best) && best >= 0 && static_cast<UINT>(best) < host.adapterCount &&
        host.adapters[best])
        return host.adapters[best]->monitorIndex;
    return static_cast<INT>(SendDlgItemMessageA(dialog, Dialog::kTabs, tabMessage, 0, 0));
}

// Out-of-range monitor or adapter indices, and empty slots, count as "no adapter".
AdapterSlot* AdapterOf(SaverHost& host, INT monitor) {
    if (monitor < 0 || static_cast<UINT>(monitor) >= host.monitorCount) return nullptr;
    // A monitor names its adapter through adapterIndex, which is checked for negative values as
    // well as for the upper bound.
    INT a = host.monitors[monitor].adapterIndex;
    if (a < 0 || static_cast<UINT>(a) >= host.adapterCount) return nullptr;
    return host.adapters[a];
}

// Null when currentDeviceType points past the filled device-type entries, so callers treat the
// adapter as having no modes.
const DeviceTypeSlot* CurrentType(const AdapterSlot& adapter) {
    return adapter.currentDeviceType < adapter.deviceTypeCount ? &adapter.deviceTypes[adapter.currentDeviceType] : nullptr;
}

// Bit depth shown in the mode list: the three formats named give 32 and every other format gives
// 16; for example, D3DFMT_R5G6B5 gives 16.
UINT ColourBits(D3DFORMAT format) {
    return format == D3DFMT_R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ? 32 : 16;
}

// Picks the help string id in three tiers: hardware allowed, hardware present but disabled, and no
// hardware. Within each tier, the software state decides the id, except that allowed hardware with
// modes skips the software check. A missing monitor, monitor handle or adapter shares the
// no-hardware, no-software id. Example: hasHal, disableHardware and hasSoftware set, with
// hasSoftwareModes clear, gives 2208.
UINT HelpText(const MonitorSlot* monitor, const AdapterSlot* a) {
    if (!monitor || !monitor->monitor || !a) return 2206;
    if (a->hasHal && !a->disableHardware) {
        if (a->hasHalModes) return 2200;
        if (!a->hasSoftware) return 2203;
        return a->hasSoftwareModes ? 2201 : 2202;
    }
    if (a->hasHal) {
        if (!a->hasSoftware) return 2209;
        return a->hasSoftwareModes ? 2207 : 2208;
    }
    if (!a->hasSoftware) return 2206;
    return a->hasSoftwareModes ? 2204 : 2205;
}

void EnableItem(HWND dialog, int id, bool enable) { EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE); }

void EnableModeControls(HWND dialog, bool enable) {
    // The mode list, its label, its group box and the note are enabled and disabled together.
    for (int id : {Dialog::kModeList, Dialog::kModeLabel, Dialog::kModeGroup, Dialog::kNote}) EnableItem(dialog, id, enable);
}

// Refills the list after RefreshDisplayDialog empties it. The automatic entry comes first with
// item data -1, then each stored mode of the current device type, at most kModeSlots.
void FillModeList(HWND dialog, const AdapterSlot& adapter) {
    char text[200];
    char format[100];
    GetDlgItemTextA(dialog, Dialog::kAutomaticText, text, sizeof text);
    LRESULT item = SendDlgItemMessageA(dialog, Dialog::kModeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendDlgItemMessageA(dialog, Dialog::kModeList, CB_SETITEMDATA, static_cast<WPARAM>(item), -1);
    const DeviceTypeSlot* type = CurrentType(adapter);
    LRESULT selected = 0;
    // The mode-entry format is the dialog's own kModeFormat text, fed the width, height and bits
    // in that order.
    GetDlgItemTextA(dialog, Dialog::kModeFormat, format, sizeof format);
    for (UINT i = 0; type && i < type->modeCount && i < HostLimits::kModeSlots; ++i) {
        const DisplayModeEntry& mode = type->modes[i];
        std::snprintf(text, sizeof text, format, mode.width, mode.height, ColourBits(mode.format));
        item = SendDlgItemMessageA(dialog, Dialog::kModeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // Item data carries the mode's index into type->modes, which the CBN_SELCHANGE handler
        // reads back rather than relying on the list position.
        SendDlgItemMessageA(dialog, Dialog::kModeList, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(i));
        // The entry matching the preferred width, height and format is selected. With no match, as
        // after Automatic cleared them to 0, 0 and D3DFMT_UNKNOWN, the selection stays on item 0.
        if (mode.width == adapter.preferredWidth && mode.height == adapter.preferredHeight &&
            mode.format == adapter.preferredFormat)
            selected = item;
    }
    SendDlgItemMessageA(dialog, Dialog::kModeList, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void SaveCopies(SaverHost& host, SavedSettings& saved) {
    for (UINT a = 0; a < host.adapterCount && a < HostLimits::kAdapters; ++a)
        if (host.adapters[a]) saved.adapters[a] = std::make_unique<AdapterSlot>(*host.adapters[a]);
    saved.allScreensSame = host.allScreensSame;
}

void RestoreCopies(SaverHost& host, const SavedSettings& saved) {
    for (UINT a = 0; a < host.adapterCount && a < HostLimits::kAdapters; ++a)
        if (host.adapters[a] && saved.adapters[a]) *host.adapters[a] = *saved.adapters[a];
    host.allScreensSame = saved.allScreensSame;
}

// The copies are freed before the dialog ends, so OK keeps every live edit and a reopened dialog
// takes fresh copies.
void Finish(HWND dialog, INT_PTR result) {
    delete g_saved;
    g_saved = nullptr;
    EndDialog(dialog, result);
}

void Command(SaverHost& host, HWND dialog, WORD id, WORD code) {
    // Both are taken before the switch. adapter is null for an invalid monitor or an empty slot,
    // and each branch that edits it checks that first.
    const INT monitor = CurrentMonitor(host, dialog, TCM_GETCURSEL);
    AdapterSlot* adapter = AdapterOf(host, monitor);
    switch (id) {
    case IDOK: Finish(dialog, IDOK); break;
    case IDCANCEL:
        // Puts back every adapter slot and allScreensSame as they were when the dialog opened.
        if (g_saved) RestoreCopies(host, *g_saved);
        Finish(dialog, IDCANCEL);
        break;
    case Dialog::kHelp: {
        char text[Dialog::kHelpCapacity];
        // An out-of-range monitor gets no slot, so the help box has an empty caption and the
        // no-adapter text.
        const MonitorSlot* slot = monitor >= 0 && static_cast<UINT>(monitor) < host.monitorCount ? &host.monitors[monitor] : nullptr;
        LoadStringA(host.instance, HelpText(slot, adapter), text, sizeof text);
        MessageBoxA(dialog, text, slot ? slot->adapterName : "", MB_ICONINFORMATION);
        break;
    }
    case Dialog::kDisableHardware:
        if (!adapter) break;
        adapter->disableHardware = IsDlgButtonChecked(dialog, Dialog::kDisableHardware) ? TRUE : FALSE;
        // Disabling hardware changes which renderer and modes apply, so the whole page is
        // recomputed rather than just the checkbox.
        host.RefreshDisplayDialog(dialog);
        break;
    case Dialog::kShowSaver:
    // Both radio buttons land here, and the state is read from kLeaveBlack alone, so clicking
    // either one records the current choice.
    case Dialog::kLeaveBlack:
        if (!adapter) break;
        adapter->leaveBlack = IsDlgButtonChecked(dialog, Dialog::kLeaveBlack) ? TRUE : FALSE;
        EnableModeControls(dialog, !adapter->leaveBlack);
        break;
    case Dialog::kModeList: {
        if (code != CBN_SELCHANGE || !adapter) break;
        LRESULT item = SendDlgItemMessageA(dialog, Dialog::kModeList, CB_GETCURSEL, 0, 0);
        // Item 0 is the automatic entry. Zeroing the preference means no mode will match it on the
        // next refill.
        if (item == 0) {
            adapter->preferredWidth = adapter->preferredHeight = 0;
            adapter->preferredFormat = D3DFMT_UNKNOWN;
            break;
        }
        LRESULT entry = SendDlgItemMessageA(dialog, Dialog::kModeList, CB_GETITEMDATA, static_cast<WPARAM>(item), 0);
        const DeviceTypeSlot* type = CurrentType(*adapter);
        // Skips a failed query, the -1 item data of the automatic entry and an index beyond the
        // current modes.
        if (item == CB_ERR || entry < 0 || !type || static_cast<UINT>(entry) >= type->modeCount) break;
        const DisplayModeEntry& mode = type->modes[entry];
        adapter->preferredWidth = mode.width;
        adapter->preferredHeight = mode.height;
        adapter->preferredFormat = mode.format;
        break;
    }
    // Stored on the host rather than per adapter, so it is not reset when another tab is shown.
    case Dialog::kAllScreensSame: host.allScreensSame = IsDlgButtonChecked(dialog, Dialog::kAllScreensSame) ? TRUE : FALSE; break;
    default: break;
    }
}

}  // namespace

void SaverHost::RefreshDisplayDialog(HWND dialog) {
    const INT monitor = CurrentMonitor(*this, dialog, TCM_GETCURFOCUS);
    AdapterSlot* adapter = AdapterOf(*this, monitor);
    const bool valid = monitor >= 0 && static_cast<UINT>(monitor) < monitorCount;
    SetDlgItemTextA(dialog, Dialog::kAdapterName, valid ? monitors[monitor].adapterName : "");

    // The hardware text appears only when the HAL has modes and is not disabled; otherwise the
    // software text if software has modes; otherwise the cannot-display text. Example: hasHal,
    // hasHalModes and disableHardware all set, with software modes, gives kCanUseSoftware.
    UINT rendering = Dialog::kCannotDisplay;
    if (adapter && adapter->hasHal && adapter->hasHalModes && !adapter->disableHardware)
        rendering = Dialog::kCanUseHardware;
    else if (adapter && adapter->hasSoftware && adapter->hasSoftwareModes)
        rendering = Dialog::kCanUseSoftware;
    char text[Dialog::kRenderingCapacity];
    LoadStringA(instance, rendering, text, sizeof text);
    SetDlgItemTextA(dialog, Dialog::kRendering, text);

    const bool hardware = adapter && adapter->hasHal && adapter->hasHalModes;
    EnableItem(dialog, Dialog::kDisableHardware, hardware);
    CheckDlgButton(dialog, Dialog::kDisableHardware, hardware && adapter->disableHardware ? BST_CHECKED : BST_UNCHECKED);

    // Usable while some allowed renderer has modes. When it is not, leave-black is shown checked
    // and the usage buttons are greyed, without changing adapter->leaveBlack. adapter is non-null
    // whenever usable is true, so it is dereferenced next only then.
    const bool usable = adapter && ((adapter->hasHalModes && !adapter->disableHardware) || adapter->hasSoftwareModes);
    const bool leaveBlack = !usable || adapter->leaveBlack;
    CheckDlgButton(dialog, Dialog::kLeaveBlack, leaveBlack ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, Dialog::kShowSaver, leaveBlack ? BST_UNCHECKED : BST_CHECKED);
    for (int id : {Dialog::kShowSaver, Dialog::kLeaveBlack, Dialog::kUsageGroup}) EnableItem(dialog, id, usable);
    // Reads the checkbox back rather than the adapter, so the forced leave-black state also greys
    // the mode controls.
    EnableModeControls(dialog, !IsDlgButtonChecked(dialog, Dialog::kLeaveBlack));

    // Emptied first so each refresh does not add to the previous tab's entries.
    SendDlgItemMessageA(dialog, Dialog::kModeList, CB_RESETCONTENT, 0, 0);
    if (adapter) FillModeList(dialog, *adapter);
}

INT_PTR SaverHost::HandleDisplayDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // Only the several-monitor template has the tab control. Tabs are named through
        // kMonitorFormat with the 1-based monitor number, so monitor 0 gets 1.
        if (GetDlgItem(dialog, Dialog::kTabs)) {
            char format[100], name[100];
            GetDlgItemTextA(dialog, Dialog::kMonitorFormat, format, sizeof format);
            for (UINT m = 0; m < monitorCount; ++m) {
                std::snprintf(name, sizeof name, format, static_cast<int>(m + 1));
                TCITEMA item{TCIF_TEXT, 0, 0, name, 0, -1, 0};
                SendDlgItemMessageA(dialog, Dialog::kTabs, TCM_INSERTITEMA, m, reinterpret_cast<LPARAM>(&item));
            }
        }
        // Copies are taken before the first refresh so Cancel restores the state as opened; any
        // earlier set is freed first.
        delete g_saved;
        g_saved = new SavedSettings;
        SaveCopies(*this, *g_saved);
        RefreshDisplayDialog(dialog);
        // Set only here; RefreshDisplayDialog never touches this checkbox.
        CheckDlgButton(dialog, Dialog::kAllScreensSame, allScreensSame ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    case WM_COMMAND: Command(*this, dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_NOTIFY: {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // A new tab means a new monitor, so every control is recomputed for it.
        if (hdr && hdr->code == TCN_SELCHANGE) RefreshDisplayDialog(dialog);
        return TRUE;
    }
    default: return FALSE;
    }
}

INT_PTR CALLBACK ForwardDisplayDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // With no host registered, the message is reported as not handled.
    return hostInstance ? hostInstance->HandleDisplayDialog(dialog, message, wParam, lParam) : FALSE;
}

INT_PTR SaverHost::RunDisplayDialog(HWND parent) {
    const int id = adapterCount < 2 || oneScreenOnly ? Dialog::kOneMonitor : Dialog::kSeveralMonitors;
    // Returns the EndDialog result, IDOK or IDCANCEL, or -1 if the dialog could not be created.
    return DialogBoxParamA(instance, MAKEINTRESOURCEA(id), parent, ForwardDisplayDialogMessage, 0);
}
