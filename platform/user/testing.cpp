// Test hooks of the window system.
#include <SDL.h>

#include "gdi/dc.h"
#include "platform/testing/user.h"
#include "user/keys.h"
#include "user/menu.h"
#include "user/window.h"

namespace platform::user {
// Test hooks that drive the window system from outside. Key, mouse and window-state input become
// SDL events pushed onto SDL's event queue, addressed to the SDL window of the target's top-level
// window, so they are read as if the system had sent them. Other hooks store callbacks or counters
// in user globals that answer message boxes, choose menu items, fail window creation or hide
// user32 entries. The rest read back canvas pixels, the icon size, the screen strips and the
// screen saver flag.
extern std::function<UINT(HMENU)> g_menuChooser;
extern std::function<int(const std::string&, const std::string&, UINT)> g_messageBoxAnswer;
extern std::vector<std::string> g_hiddenUser32Entries;
extern int g_topLevelCreationsToFailure;
bool ScreenSaverRunningFlag();
}  // namespace platform::user

using namespace platform;
using namespace platform::user;

namespace {

// Events go to the SDL window of the top-level ancestor, because only top-level windows have a
// surface; an unknown handle or a window without a surface gives id 0.
Uint32 WindowIdOf(HWND window) {
    Window* w = TopLevelOf(FromHandle(window));
    return w && w->surface ? backend::SurfaceWindowId(w->surface) : 0;
}

// Maps the testing modifier bits to SDL's left-hand modifier keys, and Caps Lock to the lock
// state; any other bit is dropped.
Uint16 ModsOf(unsigned m) {
    Uint16 mods = 0;
    if (m & testing::kShift) mods |= KMOD_LSHIFT;
    if (m & testing::kControl) mods |= KMOD_LCTRL;
    if (m & testing::kAlt) mods |= KMOD_LALT;
    if (m & testing::kCapsLock) mods |= KMOD_CAPS;
    return mods;
}

void PushKey(HWND window, int vk, unsigned modifiers, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = WindowIdOf(window);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = KeycodeOf(vk);
    // The scancode is derived from the keycode, so the two fields of the event agree.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    e.key.keysym.mod = ModsOf(modifiers);
    SDL_PushEvent(&e);
}

void PushButton(HWND window, int x, int y, testing::MouseButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowIdOf(window);
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Each press reports a single click.
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushWindowEvent(HWND window, Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = WindowIdOf(window);
    e.window.event = event;
    SDL_PushEvent(&e);
}

}  // namespace

namespace platform::testing {

void KeyDown(HWND window, int vk, unsigned modifiers) { PushKey(window, vk, modifiers, true); }
void KeyUp(HWND window, int vk, unsigned modifiers) { PushKey(window, vk, modifiers, false); }
// Both events are pushed before either is read, so down and then up come off the queue in that
// order.
void PressKey(HWND window, int vk, unsigned modifiers) {
    KeyDown(window, vk, modifiers);
    KeyUp(window, vk, modifiers);
}

void MoveMouse(HWND window, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowIdOf(window);
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void MouseDown(HWND window, int x, int y, MouseButton button) { PushButton(window, x, y, button, true); }
void MouseUp(HWND window, int x, int y, MouseButton button) { PushButton(window, x, y, button, false); }
void Click(HWND window, int x, int y, MouseButton button) {
    MouseDown(window, x, y, button);
    MouseUp(window, x, y, button);
}

// These pose as changes made by the window manager rather than by the program, so they travel as
// SDL window events.
void MinimizeFromOutside(HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED); }
void RestoreFromOutside(HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_RESTORED); }
void FocusFromOutside(HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED); }

void AnswerMessageBoxes(std::function<int(const std::string&, const std::string&, UINT)> answer) {
    user::g_messageBoxAnswer = std::move(answer);
}

void ChooseMenuItems(std::function<UINT(HMENU)> chooser) { user::g_menuChooser = std::move(chooser); }

// Zero or a negative count is stored as 0.
void FailWindowCreation(int nth) { user::g_topLevelCreationsToFailure = nth > 0 ? nth : 0; }

void HideUser32Entries(const std::vector<std::string>& names) {
    user::g_hiddenUser32Entries = names;
    // RegisterUser32 runs again after the list is stored, so it sees the new names.
    user::RegisterUser32();
}

// Pixels come from the top-level window's canvas, so a child handle returns its whole top-level
// window; the outputs are untouched when the handle is not live.
bool ReadWindowPixels(HWND window, int* width, int* height, std::vector<uint32_t>* pixels) {
    Window* w = TopLevelOf(FromHandle(window));
    if (!w) return false;
    *width = w->canvas.width;
    *height = w->canvas.height;
    pixels->assign(w->canvas.pixels.begin(), w->canvas.pixels.end());
    return true;
}

// Unlike ReadWindowPixels, this looks at the window itself and not its top-level ancestor, so a
// child window, which has no surface, returns false.
bool WindowManagerIconSize(HWND window, int* width, int* height) {
    Window* w = FromHandle(window);
    if (!w || !w->surface) return false;
    backend::GetSurfaceIconSize(w->surface, width, height);
    return true;
}

std::vector<RECT> ScreenOutline() {
    std::vector<RECT> out;
    // Only each strip's rectangle is kept, in the order ScreenStrips gives.
    for (const auto& s : gdi::ScreenStrips()) out.push_back(s.rect);
    return out;
}

bool ScreenSaverRunning() { return user::ScreenSaverRunningFlag(); }

}  // namespace platform::testing
