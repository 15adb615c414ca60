// Windows of other programs that a preview child lives in.
#include "user/foreign.h"

#include <map>

#include "platform/testing/user.h"
#include "user/queue.h"
#include "user/window.h"

namespace platform::user {
namespace {

std::map<unsigned long, SIZE> g_fakes;  // test hooks: foreign windows without X11
DWORD g_lastCheck = 0;

}  // namespace

bool ForeignWindowSize(unsigned long id, int* width, int* height) {
    if (auto it = g_fakes.find(id); it != g_fakes.end()) {
        *width = it->second.cx;
        *height = it->second.cy;
        return true;
    }
    return backend::GetForeignWindowSize(id, width, height);
}

bool ForeignWindowExists(unsigned long id) {
    int w = 0, h = 0;
    return id != 0 && ForeignWindowSize(id, &w, &h);
}

void CheckForeignParents() {
    bool anyForeign = false;
    for (Window* w : TopLevelWindows()) anyForeign |= w->foreignParent != 0;
    if (!anyForeign) return;
    // An X11 round trip per window: not on every peek.
    DWORD now = Now();
    if (g_fakes.empty() && now - g_lastCheck < 100) return;
    g_lastCheck = now;
    std::vector<Window*> orphans;
    for (Window* w : TopLevelWindows()) {
        if (!w->foreignParent) continue;
        int fw = 0, fh = 0;
        if (!ForeignWindowSize(w->foreignParent, &fw, &fh))
            orphans.push_back(w);
        else if (fw != w->rect.right - w->rect.left || fh != w->rect.bottom - w->rect.top)
            SetWindowPos(Handle(w), nullptr, 0, 0, fw, fh, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    // The foreign window is gone: its child goes with it, as a child does with its parent.
    for (Window* w : orphans)
        if (FromHandle(Handle(w))) DestroyWindow(Handle(w));
}

}  // namespace platform::user

namespace platform::testing {

void CreateForeignWindow(unsigned long id, int width, int height) { user::g_fakes[id] = SIZE{width, height}; }
// Its going is seen at the next check, however soon: the test says when the window goes.
void DestroyForeignWindow(unsigned long id) {
    user::g_fakes.erase(id);
    user::g_lastCheck = user::Now() - 100;
}

}  // namespace platform::testing
