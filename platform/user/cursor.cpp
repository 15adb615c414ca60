// Cursors: system cursors by id; SetCursor(NULL) hides the pointer over our windows.
#include <map>

#include "user/window.h"

namespace {

struct Cursor {
    WORD id;
};
HCURSOR g_current = nullptr;
bool g_currentSet = false;
int g_showCount = 0;

// The pointer stays visible until SetCursor is first called, then only while the cursor set last
// is non-null, and only while the ShowCursor count is at least 0; e.g. two hides and one show
// leave -1, hidden.
void Apply() { platform::backend::SetSurfaceCursorVisible((!g_currentSet || g_current) && g_showCount >= 0); }

}  // namespace

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
    static std::map<WORD, Cursor> cursors;
    if (!IS_INTRESOURCE(name)) return nullptr;
    WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    if (id < 32512 || id > 32651) return nullptr;  // only the system's own cursors exist
    // emplace keeps an existing entry and map nodes never move, so each id always yields the same
    // handle, which SetCursor can compare.
    auto it = cursors.emplace(id, Cursor{id}).first;
    return reinterpret_cast<HCURSOR>(&it->second);
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = g_current;
    if (!g_currentSet || cursor != g_current) {
        g_current = cursor;
        g_currentSet = true;
        Apply();
    }
    return old;
}

int ShowCursor(BOOL show) {
    g_showCount += show ? 1 : -1;
    Apply();
    return g_showCount;
}
