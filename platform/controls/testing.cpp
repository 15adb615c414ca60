// Test hooks of the dialog manager.
#include <algorithm>
#include <iterator>

#include "controls/controls.h"
#include "controls/dialog.h"
#include "platform/testing/controls.h"
#include "platform/testing/user.h"

using namespace platform::controls;

namespace {

// Climbs parents while WS_CHILD is set and returns the first window without it, or null.
HWND TopLevel(HWND w) {
    while (w && (GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) w = GetParent(w);
    return w;
}

// A point of the control as the input hooks take it: relative to its top-level window's corner.
POINT InTopLevel(HWND control, int x, int y) {
    RECT window;
    GetWindowRect(TopLevel(control), &window);
    POINT p{x, y};
    ClientToScreen(control, &p);
    // For example, client point (10,5) at screen (310,205), with the top-level window's corner at
    // (300,180), becomes (10,25).
    return POINT{p.x - window.left, p.y - window.top};
}

void ClickAt(HWND control, int x, int y) {
    POINT p = InTopLevel(control, x, y);
    HWND top = TopLevel(control);
    platform::testing::MoveMouse(top, p.x, p.y);
    platform::testing::Click(top, p.x, p.y);
    PumpModalMessages();
}

}  // namespace

namespace platform::testing {

void OnDialogOpen(std::function<void(HWND)> hook) { g_dialogHook = std::move(hook); }
void FailDialogBoxes(bool fail) { g_failDialogBoxes = fail; }

void ClickControl(HWND control) {
    RECT c;
    GetClientRect(control, &c);
    // Clicks the centre of the client area: an 80x24 client is clicked at (40,12).
    ClickAt(control, c.right / 2, c.bottom / 2);
}

void PressKeyOn(HWND control, int virtualKey, unsigned modifiers) {
    SetFocus(control);
    HWND top = TopLevel(control);
    struct Modifier {
        unsigned flag;
        int key;
    };
    // Modifiers go down in the order Ctrl, Alt, Shift, each KeyDown carrying the flags held so far
    // including its own. They are released in reverse, each KeyUp carrying the flags still held.
    // For kControl | kShift: Ctrl down (Ctrl), Shift down (Ctrl|Shift), the key with both, Shift
    // up (Ctrl), Ctrl up (none).
    const Modifier kModifiers[] = {{kControl, VK_CONTROL}, {kAlt, VK_MENU}, {kShift, VK_SHIFT}};
    unsigned held = 0;
    for (const Modifier& m : kModifiers)
        if (modifiers & m.flag) KeyDown(top, m.key, held |= m.flag);
    PressKey(top, virtualKey, held);
    for (auto m = std::rbegin(kModifiers); m != std::rend(kModifiers); ++m)
        if (modifiers & m->flag) KeyUp(top, m->key, held &= ~m->flag);
    PumpModalMessages();
}

void ChooseComboItem(HWND combo, int index) {
    ClickControl(combo);
    HWND list = DroppedList(combo);
    // If the click opens no list, nothing is chosen.
    if (!list) return;
    RECT row = DroppedItemRect(combo, index);
    // Clicks 5 pixels in from the list's left edge, at the vertical middle of the row.
    ClickAt(list, 5, (row.top + row.bottom) / 2);
}

void SelectTab(HWND tab, int index) {
    RECT r{};
    // Does nothing when TCM_GETITEMRECT rejects the index.
    if (!SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) return;
    ClickAt(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void DragTrackbar(HWND trackbar, int x) {
    // The thumb sits over the position's place on the channel.
    int minimum = static_cast<int>(SendMessageA(trackbar, TBM_GETRANGEMIN, 0, 0));
    int maximum = static_cast<int>(SendMessageA(trackbar, TBM_GETRANGEMAX, 0, 0));
    int position = static_cast<int>(SendMessageA(trackbar, TBM_GETPOS, 0, 0));
    RECT c;
    GetClientRect(trackbar, &c);
    const int margin = 8, thumb = 11;
    int usable = c.right - 2 * margin - thumb;
    // Places the start point on the thumb's centre. For a 200-pixel client, range 0..100 and
    // position 50: usable = 200 - 16 - 11 = 173, so from = 8 + 5 + 86 = 99.
    int from = margin + thumb / 2 + (maximum > minimum ? (position - minimum) * usable / (maximum - minimum) : 0);
    HWND top = TopLevel(trackbar);
    // y = 10 lies inside the thumb's rows. `x` is the target in the trackbar's client coordinates.
    POINT start = InTopLevel(trackbar, from, margin + 2), end = InTopLevel(trackbar, x, margin + 2);
    MoveMouse(top, start.x, start.y);
    MouseDown(top, start.x, start.y);
    MoveMouse(top, end.x, end.y);
    MouseUp(top, end.x, end.y);
    PumpModalMessages();
}

std::vector<std::string> ComboItems(HWND combo) {
    std::vector<std::string> items;
    int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // One extra character for the terminator, trimmed off after the copy.
        std::string text(static_cast<size_t>(SendMessageA(combo, CB_GETLBTEXTLEN, i, 0)) + 1, '\0');
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(text.size() - 1);
        items.push_back(text);
    }
    return items;
}

std::string ControlText(HWND control) {
    // Text beyond 1023 characters is cut off.
    char text[1024] = "";
    GetWindowTextA(control, text, sizeof text);
    return text;
}

}  // namespace platform::testing
