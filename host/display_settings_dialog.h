#pragma once
// The display-settings dialog: per-monitor choices edited in the live adapter slots, undone by
// Cancel (SaverHost::RunDisplayDialog).
#include "host/saver_host.h"

// The dialog procedure: hands every message to HandleDisplayDialog of the host.
INT_PTR CALLBACK ForwardDisplayDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
