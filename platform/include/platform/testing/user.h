#pragma once
// Test hooks: scripted input, message-box answers, menu choices, refused window and display DC
// creations, foreign windows, USER32 entries.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/winuser.h"

namespace platform::testing {

// Input as the user makes it, through the same path as real events. Mouse coordinates are
// relative to the top-left corner of the top-level window (its frame included).
enum KeyModifier : unsigned { kShift = 1, kControl = 2, kAlt = 4, kCapsLock = 8 };
void KeyDown(HWND window, int virtualKey, unsigned modifiers = 0);
void KeyUp(HWND window, int virtualKey, unsigned modifiers = 0);
void PressKey(HWND window, int virtualKey, unsigned modifiers = 0);  // down, then up
enum MouseButton { kLeft = 1, kMiddle = 2, kRight = 3 };
void MoveMouse(HWND window, int x, int y);
void MouseDown(HWND window, int x, int y, MouseButton button = kLeft);
void MouseUp(HWND window, int x, int y, MouseButton button = kLeft);
void Click(HWND window, int x, int y, MouseButton button = kLeft);
// The window manager minimizing or restoring a top-level window, or giving it the keyboard.
void MinimizeFromOutside(HWND window);
void RestoreFromOutside(HWND window);
void FocusFromOutside(HWND window);

// Message boxes answer at once with what `answer` returns (after their loop has handled what
// was waiting); a null function lets them wait for the user again.
void AnswerMessageBoxes(std::function<int(const std::string& text, const std::string& caption, UINT type)> answer);
// Menus, once open and idle, choose the id `chooser` returns (0 closes them without a choice).
void ChooseMenuItems(std::function<UINT(HMENU menu)> chooser);

// The nth top-level window created from now (1 = the next one) is refused, as when the system
// runs out of window resources: CreateWindowExA returns null with ERROR_NOT_ENOUGH_MEMORY before
// any message is sent or anything is made. Only windows without WS_CHILD count, so the controls
// of a dialog do not shift the count. It fires once and turns itself off; 0 turns it off.
void FailWindowCreation(int nth);

// A window of another program, by number, for preview children without an X server.
void CreateForeignWindow(unsigned long id, int width, int height);
void DestroyForeignWindow(unsigned long id);

// Leaves these entries out of "USER32" (an empty list restores them all).
void HideUser32Entries(const std::vector<std::string>& names);

// What GDI has drawn into a top-level window (COLORREF pixels, top-down, the frame included).
bool ReadWindowPixels(HWND window, int* width, int* height, std::vector<uint32_t>* pixels);
// The size of the icon a top-level window handed to the window manager (0x0 for none).
bool WindowManagerIconSize(HWND window, int* width, int* height);
// The outline strips the screen DC shows, in screen coordinates.
std::vector<RECT> ScreenOutline();
// CreateDCA refuses every display DC (null, ERROR_NOT_ENOUGH_MEMORY) while set. GDI has no test
// header of its own, so its one hook lives here beside the outline it affects.
void FailCreateDC(bool fail);
// The last SPI_SETSCREENSAVERRUNNING value.
bool ScreenSaverRunning();

}  // namespace platform::testing
