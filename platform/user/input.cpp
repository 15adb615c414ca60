// Mouse and keyboard: SDL events to Windows messages, capture, cursor, key state.
#include "user/input.h"

#include <SDL.h>

#include <cstdlib>
#include <utility>

#include "user/keys.h"
#include "user/queue.h"

namespace platform::user {
namespace {

constexpr LPARAM kShiftBit = LPARAM{1} << 25;  // reserved lParam bits: the state WM_CHAR needs
constexpr LPARAM kCapsBit = LPARAM{1} << 26;
constexpr LPARAM kControlBit = LPARAM{1} << 27;

POINT g_cursor{};
WPARAM g_buttons = 0;
SDL_Keymod g_mods = KMOD_NONE;      // as the latest event left them
SDL_Keymod g_readMods = KMOD_NONE;  // as the key message read last was made
bool g_keyDown[256] = {};
Window* g_capture = nullptr;

constexpr UINT kNonClientToClient = WM_MOUSEMOVE - WM_NCMOUSEMOVE;  // alike for every button message
std::shared_ptr<Click> g_lastClick;  // where the last press made went

Window* SurfaceWindow(Uint32 windowId) {
    for (Window* w : TopLevelWindows())
        if (w->surface && backend::SurfaceWindowId(w->surface) == windowId) return w;
    return nullptr;
}

Window* ChildAt(Window* w, POINT screen) {
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (Window* c : w->children) {
            RECT s = ScreenRect(c);
            if (c->visible && c->enabled && screen.x >= s.left && screen.x < s.right && screen.y >= s.top && screen.y < s.bottom) {
                w = c;
                deeper = true;
                break;
            }
        }
    }
    return w;
}

WPARAM KeyFlags() {
    WPARAM f = g_buttons;
    if (g_mods & KMOD_SHIFT) f |= MK_SHIFT;
    if (g_mods & KMOD_CTRL) f |= MK_CONTROL;
    return f;
}

// A press activates the window it falls on, unless it says otherwise; without a window manager
// nobody else hands it the keyboard. A disabled window takes none (its modal one comes forward
// instead), and a capture (menus, drags) leaves activation as it is.
void ActivateOnPress(Window* top, LRESULT hit, UINT message) {
    if (g_capture || !top->enabled) return;
    if (ActiveWindowRef() == top) {
        if (top->surface) backend::FocusSurface(top->surface);
        return;
    }
    LRESULT answer = Send(top, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(Handle(top)), MAKELPARAM(hit, message));
    if (answer == MA_ACTIVATE && FromHandle(Handle(top))) ActivateWindow(top);
}

// The window a press or move at `screen` over `top` goes to (the capture's, if any), and the hit.
// A disabled window takes none, nor do its controls: its modal dialog or message box is up.
Window* MouseTarget(Window* top, POINT screen, LRESULT* hit) {
    Window* target = g_capture && FromHandle(Handle(g_capture)) ? g_capture
                     : top && top->enabled                     ? ChildAt(top, screen)
                                                               : nullptr;
    if (!target) return nullptr;
    *hit = g_capture ? HTCLIENT : Send(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    return FromHandle(Handle(target)) ? target : nullptr;
}

// The message a mouse event (at m.pt, made at m.time) is for `target` with its hit: a client
// message in the target's client coordinates or the non-client one with the hit; a press close
// in time and place to the one before on the same window is a double click for CS_DBLCLKS classes.
// The same for an event met first and for one made again for another window.
void Classify(MSG& m, const MouseEvent& e, Window* target, LRESULT hit) {
    m.hwnd = Handle(target);
    if (hit == HTCLIENT) {
        RECT c = ClientScreenRect(target);
        m.message = e.message;
        m.wParam = e.keys;
        m.lParam = MAKELPARAM(m.pt.x - c.left, m.pt.y - c.top);
    } else {
        m.message = e.message - kNonClientToClient;
        m.wParam = static_cast<WPARAM>(hit);
        m.lParam = MAKELPARAM(m.pt.x, m.pt.y);
    }
    if (!e.press) return;
    const Click* before = e.previous.get();
    const bool dbl = (target->cls.style & CS_DBLCLKS) && before && before->window == m.hwnd && before->button == e.message &&
                     m.time - before->time <= GetDoubleClickTime() &&
                     std::abs(m.pt.x - before->at.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 + 2 &&
                     std::abs(m.pt.y - before->at.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 + 2;
    if (dbl) m.message += 2;  // WM_xBUTTONDOWN + 2 = WM_xBUTTONDBLCLK, for the client and non-client ones alike
    *e.press = dbl ? Click{} : Click{m.hwnd, e.message, m.time, m.pt};
}

void PostMouse(Window* top, int x, int y, UINT clientMsg, DWORD time, bool down) {
    POINT screen{top->rect.left + x, top->rect.top + y};
    g_cursor = screen;
    LRESULT hit = HTNOWHERE;
    Window* target = MouseTarget(top, screen, &hit);
    if (!target && down && !g_capture && !top->enabled) ActivatePopupOf(top);
    if (!target) return;
    if (down) {
        ActivateOnPress(top, hit, clientMsg);
        if (!FromHandle(Handle(target))) return;
    }
    MouseEvent e{clientMsg, KeyFlags(), nullptr, nullptr};
    if (down) {
        e.press = std::make_shared<Click>();
        e.previous = std::exchange(g_lastClick, e.press);
    }
    MSG m{nullptr, clientMsg, 0, 0, time, screen};
    Classify(m, e, target, hit);
    PostInput(m, std::move(e));
}

void OnKey(const SDL_KeyboardEvent& e) {
    int vk = VirtualKeyOf(e.keysym.sym);
    g_mods = static_cast<SDL_Keymod>(e.keysym.mod);
    if (!vk) return;
    bool down = e.type == SDL_KEYDOWN;
    bool wasDown = g_keyDown[vk];
    g_keyDown[vk] = down;
    Window* target = KeyboardTarget(SurfaceWindow(e.windowID));
    if (!target) return;
    bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    bool sys = (alt && !(e.keysym.mod & KMOD_CTRL)) || vk == VK_F10 || vk == VK_MENU;
    LPARAM l = 1 | (static_cast<LPARAM>(e.keysym.scancode & 0xFF) << 16);
    if (alt) l |= LPARAM{1} << 29;
    if (down && (wasDown || e.repeat)) l |= LPARAM{1} << 30;
    if (!down) l |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
    if (e.keysym.mod & KMOD_SHIFT) l |= kShiftBit;
    if (e.keysym.mod & KMOD_CAPS) l |= kCapsBit;
    if (e.keysym.mod & KMOD_CTRL) l |= kControlBit;
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    PostInput(MSG{Handle(target), message, static_cast<WPARAM>(vk), l, e.timestamp, g_cursor});
}

void OnWindowEvent(const SDL_WindowEvent& e) {
    Window* w = SurfaceWindow(e.windowID);
    if (!w) return;
    switch (e.event) {
    case SDL_WINDOWEVENT_MINIMIZED: SetMinimized(w, true); break;
    case SDL_WINDOWEVENT_RESTORED: SetMinimized(w, false); break;
    // Mapped again (shown, or switched to or from full screen), it lies over what it owns; on
    // Wayland, mapped by the backend alone, it shows nothing until it is drawn whole again.
    case SDL_WINDOWEVENT_SHOWN:
        RaiseOwnedWindows(w);
        InvalidateAll(w, true);
        RedrawFrame(w);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        RedrawFrame(w);
        InvalidateAll(w, false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // A pop-up has the keyboard of the desktop while it holds it (a grab), and keeps the keys
        // for the window that has the focus.
        if (w->popup) break;
        // A window its modal dialog has disabled is not activated, nor one that never is: the
        // keyboard goes back to the window that is active (the dialog) or, with none active
        // (another client had the keyboard), to the dialog made active, as a press on the disabled
        // one does.
        if (!w->enabled || (w->exStyle & WS_EX_NOACTIVATE)) {
            if (Window* active = ActiveWindowRef(); active && active != w && active->surface)
                backend::FocusSurface(active->surface);
            else if (!active)
                ActivatePopupOf(w);
        } else if (w->visible && !w->minimized) {
            ActivateWindow(w);
        }
        // SDL lets the mouse go with the keyboard focus; a capture of ours outlives a flicker of it.
        if (g_capture && TopLevelOf(g_capture) == w) SDL_CaptureMouse(SDL_TRUE);
        break;
    case SDL_WINDOWEVENT_CLOSE: PostMessageA(Handle(w), WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: FollowSurface(w); break;
    default: break;
    }
}

void OnEvent(const void* p) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(p);
    switch (e.type) {
    case SDL_MOUSEMOTION:
        if (Window* w = SurfaceWindow(e.motion.windowID)) PostMouse(w, e.motion.x, e.motion.y, WM_MOUSEMOVE, e.motion.timestamp, false);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        Window* w = SurfaceWindow(e.button.windowID);
        if (!w) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        UINT base = 0;
        WPARAM flag = 0;
        if (e.button.button == SDL_BUTTON_LEFT) base = WM_LBUTTONDOWN, flag = MK_LBUTTON;
        else if (e.button.button == SDL_BUTTON_RIGHT) base = WM_RBUTTONDOWN, flag = MK_RBUTTON;
        else if (e.button.button == SDL_BUTTON_MIDDLE) base = WM_MBUTTONDOWN, flag = MK_MBUTTON;
        else break;
        if (down) g_buttons |= flag; else g_buttons &= ~flag;
        PostMouse(w, e.button.x, e.button.y, down ? base : base + 1, e.button.timestamp, down);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: OnKey(e.key); break;
    case SDL_WINDOWEVENT: OnWindowEvent(e.window); break;
    default: break;
    }
}

}  // namespace

void PumpInput() { backend::PumpEvents(OnEvent); }

Window* KeyboardTarget(Window* fallback) {
    Window* focus = FocusWindowRef();
    if (focus && FromHandle(Handle(focus))) return focus;
    if (Window* active = ActiveWindowRef()) return active;
    return fallback;
}

int CharacterOf(WPARAM vk, LPARAM l) {
    return CharacterOfKey(static_cast<int>(vk), (l & kShiftBit) != 0, (l & kCapsBit) != 0, (l & kControlBit) != 0);
}

void KeyMessageRead(const MSG& m) {
    int mods = KMOD_NONE;
    if (m.lParam & kShiftBit) mods |= KMOD_LSHIFT;
    if (m.lParam & kCapsBit) mods |= KMOD_CAPS;
    if (m.lParam & kControlBit) mods |= KMOD_LCTRL;
    if (m.lParam & (LPARAM{1} << 29)) mods |= KMOD_LALT;
    g_readMods = static_cast<SDL_Keymod>(mods);
}

bool ShiftOf(LPARAM l) { return (l & kShiftBit) != 0; }
bool ControlOf(LPARAM l) { return (l & kControlBit) != 0; }

void ForgetLastPressOn(HWND window) {
    if (g_lastClick && g_lastClick->window == window) *g_lastClick = Click{};
}

void AddressMouse(MSG& m, const MouseEvent& e) {
    LRESULT hit = HTNOWHERE;
    if (Window* target = MouseTarget(TopLevelOf(FromHandle(WindowFromPoint(m.pt))), m.pt, &hit))
        Classify(m, e, target, hit);
    else
        m.hwnd = nullptr;
}

void SendSetCursor(const MSG& m) {
    if (g_capture) return;
    bool nc = m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCRBUTTONUP;
    LRESULT hit = nc ? static_cast<LRESULT>(m.wParam) : HTCLIENT;
    Window* w = FromHandle(m.hwnd);
    if (w) Send(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(m.hwnd), MAKELPARAM(hit, m.message));
}

void FollowPopupDismissed(backend::Surface* surface) {
    if (Window* w = SurfaceWindow(backend::SurfaceWindowId(surface))) PostMessageA(Handle(w), WM_CANCELMODE, 0, 0);
}

LRESULT PressFallsOn(backend::Surface* surface, int x, int y) {
    Window* top = SurfaceWindow(backend::SurfaceWindowId(surface));
    if (!top || g_capture || !top->enabled) return HTNOWHERE;
    LRESULT hit = HTNOWHERE;
    return MouseTarget(top, POINT{top->rect.left + x, top->rect.top + y}, &hit) == top ? hit : HTNOWHERE;
}

}  // namespace platform::user

using namespace platform::user;

HWND SetCapture(HWND handle) {
    Window* old = g_capture;
    Window* w = FromHandle(handle);
    g_capture = w;
    SDL_CaptureMouse(w ? SDL_TRUE : SDL_FALSE);
    if (old && old != w && FromHandle(Handle(old))) Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(handle));
    return Handle(old);
}

BOOL ReleaseCapture() {
    Window* old = g_capture;
    g_capture = nullptr;
    SDL_CaptureMouse(SDL_FALSE);
    if (old && FromHandle(Handle(old))) Send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return g_capture && FromHandle(Handle(g_capture)) ? Handle(g_capture) : nullptr; }

BOOL GetCursorPos(LPPOINT p) {
    if (!p) return FALSE;
    *p = g_cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    g_cursor = POINT{x, y};
    return TRUE;
}

namespace {

SHORT KeyState(int vk, SDL_Keymod mods) {
    bool down = false;
    switch (vk) {
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: down = mods & KMOD_SHIFT; break;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: down = mods & KMOD_CTRL; break;
    case VK_MENU: case VK_LMENU: case VK_RMENU: down = mods & KMOD_ALT; break;
    case VK_CAPITAL: return (mods & KMOD_CAPS) ? 1 : 0;
    case VK_LBUTTON: down = g_buttons & MK_LBUTTON; break;
    case VK_RBUTTON: down = g_buttons & MK_RBUTTON; break;
    default: down = vk >= 0 && vk < 256 && g_keyDown[vk];
    }
    return down ? static_cast<SHORT>(0x8000) : 0;
}

}  // namespace

SHORT GetKeyState(int vk) { return KeyState(vk, g_readMods); }
SHORT GetAsyncKeyState(int vk) { return KeyState(vk, g_mods); }
UINT GetDoubleClickTime() { return 500; }
BOOL MessageBeep(UINT) { return TRUE; }
