#pragma once
// The settings sheet: a "Settings" page that edits the scene settings and opens the display
// settings, and a "Help" page listing the keys. SaverApp::ShowSettings opens it in configure mode.
#include "app/saver_app.h"

// Runs the modal sheet owned by `parent` (null for none), opening on `startPage`.
INT_PTR ShowSettingsSheet(HWND parent, UINT startPage);
// The settings page's dialog procedure: hands every message to HandleSettingsPage of appInstance.
INT_PTR CALLBACK ForwardSettingsPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The sheet's callback: clears DS_CONTEXTHELP in the sheet's template before it is made.
int CALLBACK RemoveContextHelpStyle(HWND sheet, UINT message, LPARAM lParam);
