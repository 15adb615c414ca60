#pragma once
// Virtual-key codes of SDL keys, both ways.
#include <SDL.h>

namespace platform::user {

int VirtualKeyOf(SDL_Keycode key);
SDL_Keycode KeycodeOf(int virtualKey);
// The character of a key on a US layout (0 for none).
int CharacterOfKey(int virtualKey, bool shift, bool capsLock, bool control);

}  // namespace platform::user
