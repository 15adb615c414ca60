#pragma once
// The display-settings dialog: per-monitor choices edited in the live adapter slots, undone by
// Cancel. These would be SaverHost members; they take the host as their first argument.
#include "host/saver_host.h"

// Dialog 200 when there are fewer than 2 adapters or oneScreenOnly is set, else 201; IDOK,
// IDCANCEL, or -1 when the dialog cannot be made.
INT_PTR RunDisplayDialog(SaverHost& host, HWND parent);
// The dialog procedure: hands every message to HandleDisplayDialog of the host.
INT_PTR CALLBACK ForwardDisplayDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// TRUE for WM_INITDIALOG, WM_COMMAND and WM_NOTIFY, FALSE for every other message.
INT_PTR HandleDisplayDialog(SaverHost& host, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Fills every control from the current monitor's adapter.
void RefreshDisplayDialog(SaverHost& host, HWND dialog);
