/*
 * Translates between SDL key codes and Windows virtual keys, and from a virtual key plus Shift,
 * Caps Lock and Control state to the character a US layout types. Letters, digits and F1 to F12
 * map by range offsets both ways; every other key goes through the kKeys pair table, searched in
 * order. Where two SDL keys share one virtual key (both Enter keys, left and right modifiers), the
 * reverse lookup returns the first pair, so VK_SHIFT gives SDLK_LSHIFT.
 */
#include "user/keys.h"

#include "platform/winuser.h"

namespace platform::user {
namespace {

struct KeyPair {
    SDL_Keycode sdl;
    int vk;
};
// Several SDL keys collapse onto one virtual key, so left and right Shift, Control and Alt cannot
// be told apart from the virtual key alone.
constexpr KeyPair kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB}, {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_SPACE, VK_SPACE}, {SDLK_PAGEUP, VK_PRIOR}, {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END}, {SDLK_HOME, VK_HOME}, {SDLK_LEFT, VK_LEFT}, {SDLK_UP, VK_UP}, {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN}, {SDLK_PRINTSCREEN, VK_SNAPSHOT}, {SDLK_INSERT, VK_INSERT}, {SDLK_DELETE, VK_DELETE},
    {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RSHIFT, VK_SHIFT}, {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU}, {SDLK_RALT, VK_MENU}, {SDLK_PAUSE, VK_PAUSE}, {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_LGUI, VK_LWIN}, {SDLK_RGUI, VK_RWIN}, {SDLK_APPLICATION, VK_APPS}, {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL}, {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT}, {SDLK_KP_PERIOD, VK_DECIMAL}, {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_SEMICOLON, VK_OEM_1}, {SDLK_EQUALS, VK_OEM_PLUS}, {SDLK_COMMA, VK_OEM_COMMA}, {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD}, {SDLK_SLASH, VK_OEM_2}, {SDLK_BACKQUOTE, VK_OEM_3}, {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5}, {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_QUOTE, VK_OEM_7},
};

// US layout: the unshifted and shifted characters of the punctuation keys.
struct Punct {
    int vk;
    char plain, shifted;
};
constexpr Punct kPunct[] = {{VK_OEM_1, ';', ':'}, {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
                            {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
                            {VK_OEM_3, '`', '~'}, {VK_OEM_4, '[', '{'}, {VK_OEM_5, '\\', '|'},
                            {VK_OEM_6, ']', '}'}, {VK_OEM_7, '\'', '"'}};

}  // namespace

int VirtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
    // SDL puts KP_0 after KP_9 rather than before KP_1, so only 1 to 9 share a range and 0 is
    // matched apart; e.g. SDLK_KP_3 gives VK_NUMPAD0 + 3.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    if (key == SDLK_KP_0) return VK_NUMPAD0;
    for (const KeyPair& k : kKeys)
        if (k.sdl == key) return k.vk;
    return 0;
}

SDL_Keycode KeycodeOf(int vk) {
    if (vk >= 'A' && vk <= 'Z') return SDLK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9') return SDLK_0 + (vk - '0');
    // No numpad range here and no numpad entries in kKeys, so any VK_NUMPADn gives SDLK_UNKNOWN.
    if (vk >= VK_F1 && vk <= VK_F12) return SDLK_F1 + (vk - VK_F1);
    for (const KeyPair& k : kKeys)
        if (k.vk == vk) return k.sdl;
    return SDLK_UNKNOWN;
}

int CharacterOfKey(int vk, bool shift, bool capsLock, bool control) {
    if (vk >= 'A' && vk <= 'Z') {
        // Control with a letter gives its control code whatever the Shift state, e.g. 'C' gives 3.
        if (control) return vk - 'A' + 1;
        // Shift and Caps Lock cancel out: either one alone gives upper case, both or neither give
        // lower case.
        return (shift != capsLock) ? vk : vk - 'A' + 'a';
    }
    // Control with any key that is not a letter types nothing.
    if (control) return 0;
    // Shifted digits index the US top row by the digit, e.g. '2' with Shift gives '@'.
    if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : vk;
    // Numpad digits ignore Shift and Caps Lock.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return '0' + (vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 0x08;
    case VK_TAB: return '\t';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DIVIDE: return '/';
    case VK_DECIMAL: return '.';
    default: break;
    }
    // Punctuation keys fall through to the US table; any key not found here makes no character.
    for (const Punct& p : kPunct)
        if (p.vk == vk) return shift ? p.shifted : p.plain;
    return 0;
}

}  // namespace platform::user
