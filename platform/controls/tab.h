#pragma once
// What the property sheet tells its tab control beyond the Windows messages.
#include "platform/commctrl.h"

namespace platform::controls {

// wParam = item index, lParam = HICON drawn before the item's text (the sheet's page icons).
inline constexpr UINT kTabSetItemIcon = TCM_FIRST + 0x70;

}  // namespace platform::controls
