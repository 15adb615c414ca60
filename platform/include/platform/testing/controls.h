#pragma once
// Test hooks of the dialog manager: a hook that receives each dialog, and the user's hand on
// its controls.
#include <functional>
#include <string>
#include <vector>

#include "platform/commctrl.h"

namespace platform::testing {

// Called with each modal dialog and property sheet once it shows and its queue is empty. A
// dialog the hook leaves open is closed as with Escape (its Cancel), so no test waits for a user.
// A null function removes the hook.
void OnDialogOpen(std::function<void(HWND dialog)> hook);
// DialogBoxParamA and PropertySheetA return -1 as when the dialog cannot be made.
void FailDialogBoxes(bool fail);

// The user's actions, each through the window system's input and handled before they return.
void ClickControl(HWND control);                 // a left click in the middle of the control
// Focus on the control, then the key; modifiers (platform/testing/user.h) are pressed before it
// and let go after it as keys of their own, all typed before the dialog reads the first.
void PressKeyOn(HWND control, int virtualKey, unsigned modifiers = 0);
void ChooseComboItem(HWND combo, int index);     // opens the list and clicks the item
void SelectTab(HWND tab, int index);             // clicks the tab
void DragTrackbar(HWND trackbar, int x);         // drags the thumb to x in the control's client area

// What a control shows.
std::vector<std::string> ComboItems(HWND combo);
std::string ControlText(HWND control);

}  // namespace platform::testing
