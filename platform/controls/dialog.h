#pragma once
// Dialog windows made from templates, and the state the dialog manager keeps for each.
#include <functional>
#include <vector>

#include "controls/template.h"

namespace platform::controls {

struct DialogState {
    DLGPROC proc = nullptr;
    HFONT font = nullptr;  // owned
    SIZE baseUnits{};
    std::vector<HWND> items;  // template order, which is the tab order
    HWND lastFocus = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    // Keys a dialog of the layer takes before the dialog manager (the property sheet's Ctrl+Tab);
    // true when it took the message.
    bool (*keys)(HWND dialog, const MSG& msg) = nullptr;
};

// Null for a window that is not a dialog.
DialogState* DialogOf(HWND dialog);
// Makes the dialog and its controls and sends WM_INITDIALOG; null when a control cannot be
// made (unless DS_NOFAILCREATE) or the window cannot.
HWND CreateDialogFromTemplate(const DialogTemplateInfo& info, HINSTANCE instance, HWND parent, DLGPROC proc,
                              LPARAM param);
// Base units of a dialog font (null: the system font): average width of the letters, height.
SIZE BaseUnitsOf(HFONT font);
// The font a template asks for; the dialog owns it and deletes it when it goes.
HFONT TemplateFont(const DialogTemplateInfo& info);

// Runs the modal loop of `dialog` until EndDialog; `owner` is disabled meanwhile.
INT_PTR RunModalDialog(HWND dialog, HWND owner);
// The test hook, given each modal dialog once it is shown and its queue is empty.
extern std::function<void(HWND)> g_dialogHook;
extern bool g_failDialogBoxes;
// Handles every waiting message the way the innermost modal loop does.
void PumpModalMessages();

}  // namespace platform::controls
