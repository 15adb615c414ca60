#pragma once
// The Windows interfaces the system uses, as one include (like <windows.h>).
#include "platform/wintypes.h"
#include "platform/winbase.h"
#include "platform/winreg.h"
#include "platform/winres.h"
#include "platform/winuser.h"
#include "platform/wingdi.h"
#include "platform/windlg.h"
