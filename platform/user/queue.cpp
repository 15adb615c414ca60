// The message queue: posted > WM_QUIT > input > WM_PAINT > WM_TIMER, as Windows hands them out.
#include "user/queue.h"

#include <algorithm>
#include <deque>

#include "kernel/termination.h"
#include "user/foreign.h"
#include "user/input.h"
#include "platform/winbase.h"

namespace platform::user {
namespace {

struct Input {
    MSG msg;
    MouseEvent mouse;
};
std::deque<MSG> g_posted;
std::deque<Input> g_input;
bool g_quit = false;
WPARAM g_quitCode = 0;
DWORD g_messageTime = 0;

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT elapse;
    DWORD due;
    TIMERPROC proc;
};
std::vector<Timer> g_timers;

bool Matches(HWND target, HWND filter, UINT message, UINT low, UINT high) {
    if (filter == reinterpret_cast<HWND>(-1)) {
        if (target) return false;
    } else if (filter && target != filter && !IsChild(filter, target)) {
        return false;
    }
    return (low == 0 && high == 0) || (message >= low && message <= high);
}

bool Due(DWORD now, DWORD due) { return static_cast<int32_t>(now - due) >= 0; }

// The first window (z-order, then children) that needs painting and passes the filter.
Window* NeedsPaint(Window* w, HWND filter) {
    if (!w->visible || w->minimized) return nullptr;
    if (!w->update.empty() && Matches(Handle(w), filter, WM_PAINT, 0, 0)) return w;
    for (Window* c : w->children)
        if (Window* p = NeedsPaint(c, filter)) return p;
    return nullptr;
}

void HandleSignal() {
    if (!platform::kernel::TakeTerminationRequest()) return;
    // A killed saver closes its main window and leaves through its own shutdown path. The quit
    // behind the close ends every modal loop that runs meanwhile, as if it were cancelled.
    if (Window* main = MainWindow()) PostMessageA(Handle(main), WM_CLOSE, 0, 0);
    PostQuitMessage(0);
}

MSG Make(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{w, message, wParam, lParam, Now(), {}};
    GetCursorPos(&m.pt);
    return m;
}

}  // namespace

DWORD Now() { return GetTickCount(); }

void PostInput(const MSG& msg, MouseEvent mouse) { g_input.push_back(Input{msg, std::move(mouse)}); }

void ForgetWindow(Window* w) {
    HWND h = Handle(w);
    auto mine = [h](const MSG& m) { return m.hwnd == h; };
    g_posted.erase(std::remove_if(g_posted.begin(), g_posted.end(), mine), g_posted.end());
    // Input outlives the window it was read for: when read, it goes where input goes then, and a
    // press is no double click with one on the window that went.
    ForgetLastPressOn(h);
    for (Input& in : g_input) {
        if (mine(in.msg)) in.msg.hwnd = nullptr;
        if (in.mouse.previous && in.mouse.previous->window == h) *in.mouse.previous = Click{};
    }
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(), [h](const Timer& t) { return t.window == h; }), g_timers.end());
    w->update.clear();
}

void RunModalLoop(const std::function<bool()>& done, const std::function<void()>& idle) {
    while (!done()) {
        MSG m;
        if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (idle) idle();
            if (done()) break;
            WaitMessage();
            continue;
        }
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));  // the outer loop ends on it too
            break;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

void DrainQueue() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

}  // namespace platform::user

using namespace platform::user;

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !FromHandle(window)) return FALSE;
    g_posted.push_back(Make(window, message, wParam, lParam));
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(window);
    return w ? Send(w, message, wParam, lParam) : 0;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(window, message, wParam, lParam) : 0;
}

void PostQuitMessage(int exitCode) {
    g_quit = true;
    g_quitCode = static_cast<WPARAM>(exitCode);
}

BOOL PeekMessageA(LPMSG msg, HWND filter, UINT low, UINT high, UINT remove) {
    if (!msg) return FALSE;
    PumpInput();
    HandleSignal();
    CheckForeignParents();
    const bool take = (remove & PM_REMOVE) != 0;
    for (auto it = g_posted.begin(); it != g_posted.end(); ++it)
        if (Matches(it->hwnd, filter, it->message, low, high)) {
            *msg = *it;
            if (take) g_posted.erase(it);
            g_messageTime = msg->time;
            return TRUE;
        }
    // WM_QUIT reaches a loop even when it asks for one window's messages only.
    if (g_quit && ((low == 0 && high == 0) || (WM_QUIT >= low && WM_QUIT <= high))) {
        *msg = Make(nullptr, WM_QUIT, g_quitCode, 0);
        if (take) g_quit = false;
        return TRUE;
    }
    for (auto it = g_input.begin(); it != g_input.end(); ++it) {
        // As typeahead does on Windows, a key goes to the window that has the focus when the key
        // is read, not when it was typed: keys typed as a dialog appears reach the dialog.
        if (it->msg.message >= WM_KEYFIRST && it->msg.message <= WM_KEYLAST)
            it->msg.hwnd = Handle(KeyboardTarget(FromHandle(it->msg.hwnd)));
        else if (!it->msg.hwnd)
            AddressMouse(it->msg, it->mouse);
        if (Matches(it->msg.hwnd, filter, it->msg.message, low, high)) {
            *msg = it->msg;
            if (take) {
                g_input.erase(it);
                if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) KeyMessageRead(*msg);
                if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE || msg->message == WM_LBUTTONDOWN ||
                    msg->message == WM_RBUTTONDOWN || msg->message == WM_LBUTTONDBLCLK || msg->message == WM_NCLBUTTONDOWN ||
                    msg->message == WM_NCRBUTTONDOWN)
                    SendSetCursor(*msg);
            }
            g_messageTime = msg->time;
            return TRUE;
        }
    }
    FlushAllCanvases();
    for (Window* w : TopLevelWindows())
        if (Window* p = NeedsPaint(w, filter)) {
            *msg = Make(Handle(p), WM_PAINT, 0, 0);
            return TRUE;
        }
    DWORD now = Now();
    for (Timer& t : g_timers)
        if (Due(now, t.due) && Matches(t.window, filter, WM_TIMER, low, high)) {
            *msg = Make(t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc));
            if (take) t.due = now + t.elapse;
            g_messageTime = msg->time;
            return TRUE;
        }
    return FALSE;
}

namespace {
// Sleeps until an event may have arrived or the next timer is due.
void WaitForWork() {
    DWORD now = Now();
    int wait = 10;  // also how soon input or a signal is seen
    for (const Timer& t : g_timers) wait = std::min(wait, std::max(1, static_cast<int>(t.due - now)));
    // The kernel's Sleep, so that a manual test clock moves on to the next timer instead of waiting.
    Sleep(static_cast<DWORD>(wait));
}
}  // namespace

BOOL WaitMessage() {
    MSG m;
    while (!PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) WaitForWork();
    return TRUE;
}

BOOL GetMessageA(LPMSG msg, HWND filter, UINT low, UINT high) {
    if (!msg) return -1;
    while (!PeekMessageA(msg, filter, low, high, PM_REMOVE)) WaitForWork();
    return msg->message != WM_QUIT;
}

DWORD GetMessageTime() { return g_messageTime; }

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    int c = CharacterOf(msg->wParam, msg->lParam);
    if (!c) return FALSE;
    // The character comes next, before anything else that waits.
    MSG ch = *msg;
    ch.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    ch.wParam = static_cast<WPARAM>(c);
    g_posted.push_front(ch);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    Window* w = FromHandle(msg->hwnd);
    return w ? Send(w, msg->message, msg->wParam, msg->lParam) : 0;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (window && !FromHandle(window)) return 0;
    if (!window) {
        static UINT_PTR next = 0x7000;
        id = ++next;
    }
    elapse = std::max<UINT>(elapse, 10);
    for (Timer& t : g_timers)
        if (t.window == window && t.id == id) {
            t = Timer{window, id, elapse, Now() + elapse, proc};
            return window ? 1 : id;
        }
    g_timers.push_back(Timer{window, id, elapse, Now() + elapse, proc});
    return window ? 1 : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    auto it = std::find_if(g_timers.begin(), g_timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == g_timers.end()) return FALSE;
    g_timers.erase(it);
    return TRUE;
}
