#pragma once
// The Windows interfaces the system uses, as one include (like <windows.h>).
#include "platform/wintypes.h"
#if __has_include("platform/winbase.h")
#include "platform/winbase.h"
#endif
#if __has_include("platform/winreg.h")
#include "platform/winreg.h"
#endif
#if __has_include("platform/winres.h")
#include "platform/winres.h"
#endif
#if __has_include("platform/winuser.h")
#include "platform/winuser.h"
#endif
#if __has_include("platform/wingdi.h")
#include "platform/wingdi.h"
#endif
#if __has_include("platform/windlg.h")
#include "platform/windlg.h"
#endif
