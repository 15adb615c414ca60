#pragma once
// Menus: the system menu and its tracking loop.
#include <string>
#include <vector>

#include "user/window.h"

namespace platform::user {

struct MenuItem {
    UINT id = 0;
    UINT flags = 0;  // MF_SEPARATOR, MF_CHECKED, MF_GRAYED
    std::string text;
};
struct Menu {
    std::vector<MenuItem> items;
};
Menu* MenuOf(HMENU menu);

// Opens the window's system menu under `from` (the screen rectangle of its button, or an empty one
// at a point); a chosen item comes as WM_SYSCOMMAND.
void TrackSystemMenu(Window* w, const RECT& from);

}  // namespace platform::user
