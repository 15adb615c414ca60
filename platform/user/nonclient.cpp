// The classic non-client area: raised frame, gradient caption with its title, the system-menu
// button (the window's icon) and the minimize and close boxes; hit testing and the move/size loop.
#include "user/nonclient.h"

#include <algorithm>

#include "gdi/dc.h"
#include "resources/icons.h"
#include "user/queue.h"

namespace platform::user {
namespace {

// Size of the close and minimize boxes. The system-menu button is a separate 16 by 16 square set
// in SystemMenuButton.
constexpr int kButtonWidth = 16, kButtonHeight = 14;

// Each Fill makes a brush for one call and deletes it straight after, so no GDI object outlives a
// call. The helpers draw in the coordinates of `dc`.
struct Painter {
    HDC dc;
    void Fill(const RECT& r, COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // Light on the top and left, dark on the bottom and right.
    void Edge(RECT r, COLORREF light, COLORREF dark) {
        // The light strips stop one pixel short, so the dark strips drawn after them own the
        // top-right and bottom-left corner pixels.
        Fill(RECT{r.left, r.top, r.right - 1, r.top + 1}, light);
        Fill(RECT{r.left, r.top, r.left + 1, r.bottom - 1}, light);
        Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, dark);
        Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, dark);
    }
    // Two nested bevels over the button face: an outer 3D-light/dark-shadow edge and an inner
    // highlight/shadow edge, together a 2-pixel raised border.
    void RaisedButton(const RECT& r) {
        Fill(r, GetSysColor(COLOR_BTNFACE));
        Edge(r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        Edge(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
};

// The result is in window coordinates and inset by the left frame width on both the left and the
// top. in.top already counts the caption. The height is kCaptionHeight - 1 because that constant
// includes the line under the caption. Example: in.left = 4, in.right = 4, width 200 gives {4, 4,
// 196, 22}.
RECT CaptionRect(const Window* w) {
    RECT in = OwnFrameInsets(w);
    int width = w->rect.right - w->rect.left;
    return RECT{in.left, in.left, width - in.right, in.left + kCaptionHeight - 1};
}

void DrawIcon(Painter& p, const Window* w, const RECT& r) {
    const std::vector<IconImage>* images = w->icon ? resources::IconImages(w->icon) : nullptr;
    if (images && !images->empty()) {
        // The image nearest 16 pixels, scaled by sampling.
        const IconImage* best = &images->front();
        // Keeps the image whose width is closest to 16. On a tie the earlier image stays.
        for (const IconImage& i : *images)
            if (std::abs(i.width - 16) < std::abs(best->width - 16)) best = &i;
        int size = std::min(r.right - r.left, r.bottom - r.top);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Nearest-neighbour sampling: destination pixel (x, y) reads source row
                // y*height/size and column x*width/size. Example: a 32-pixel icon drawn at size 16
                // reads column 10 for x = 5.
                uint32_t argb = best->pixels[static_cast<size_t>(y * best->height / size) * best->width + x * best->width / size];
                unsigned a = argb >> 24;
                // No blending: pixels with alpha below 128 are skipped and leave the caption
                // gradient showing, and all others are drawn opaque.
                if (a < 128) continue;
                COLORREF c = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
                SetPixel(p.dc, r.left + x, r.top + y, c);
            }
        return;
    }
    // No icon: a small window glyph.
    p.Fill(RECT{r.left + 1, r.top + 2, r.right - 1, r.bottom - 2}, RGB(255, 255, 255));
    // The glyph's title strip is the active caption colour with the 0x30 bits of each channel
    // flipped.
    p.Fill(RECT{r.left + 1, r.top + 2, r.right - 1, r.top + 5}, GetSysColor(COLOR_ACTIVECAPTION) ^ 0x00303030);
    HBRUSH frame = CreateSolidBrush(0);
    RECT f{r.left + 1, r.top + 2, r.right - 1, r.bottom - 2};
    FrameRect(p.dc, &f, frame);
    DeleteObject(frame);
}

}  // namespace

// Only a top-level window with a surface and no foreign parent gets an icon. The image with the
// largest area wins, and on a tie the first one is kept. With no icon or no images, an empty 0 by
// 0 icon is set.
void UpdateSurfaceIcon(Window* w) {
    if (w->parent || w->foreignParent || !w->surface) return;
    const std::vector<IconImage>* images = w->icon ? resources::IconImages(w->icon) : nullptr;
    const IconImage* largest = nullptr;
    if (images)
        for (const IconImage& i : *images)
            if (!largest || i.width * i.height > largest->width * largest->height) largest = &i;
    if (largest) backend::SetSurfaceIcon(w->surface, largest->width, largest->height, largest->pixels);
    else backend::SetSurfaceIcon(w->surface, 0, 0, {});
}

// Unlike the other buttons, this square is not centred. It sits one pixel in from the caption's
// top-left corner. With the caption 18 pixels high, the 16-pixel square leaves one pixel above and
// below.
RECT SystemMenuButton(const Window* w) {
    RECT c = CaptionRect(w);
    return RECT{c.left + 1, c.top + 1, c.left + 17, c.top + 17};
}

RECT CloseButton(const Window* w) {
    RECT c = CaptionRect(w);
    // Centred vertically: (18 - 14) / 2 = 2, so the box spans c.top + 2 to c.top + 16. Its right
    // edge is 2 pixels in from the caption's right.
    int top = c.top + (c.bottom - c.top - kButtonHeight) / 2;
    return RECT{c.right - 2 - kButtonWidth, top, c.right - 2, top + kButtonHeight};
}

RECT MinimizeButton(const Window* w) {
    RECT close = CloseButton(w);
    // With WS_SYSMENU the close box is drawn, so this box goes 2 pixels to its left. Without it,
    // this box takes the close box's slot.
    int right = (w->style & WS_SYSMENU) ? close.left - 2 : close.right;
    return RECT{right - kButtonWidth, close.top, right, close.bottom};
}

void DrawNonClient(Window* w) {
    // A whole-window DC, because the frame and caption lie outside the client area.
    HDC dc = MakeWindowDC(w, true);
    gdi::DC* d = gdi::FromHandle(dc);
    // Only the frame: the client area belongs to the window.
    RECT client = ClientInWindow(w);
    // The DC's clip is in canvas coordinates, so the client rectangle is shifted by the DC origin
    // before it is cut out.
    gdi::Subtract(d->clip, RECT{client.left + d->origin.x, client.top + d->origin.y, client.right + d->origin.x, client.bottom + d->origin.y});
    Painter p{dc};
    const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    RECT all{0, 0, width, height};
    RECT in = OwnFrameInsets(w);
    // Left insets of 2 or more get a two-level 3D frame, an inset of 1 gets a single line, and 0
    // gets nothing.
    if (in.left >= 2) {
        p.Fill(all, GetSysColor(COLOR_BTNFACE));
        p.Edge(all, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        p.Edge(RECT{1, 1, width - 1, height - 1}, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    } else if (in.left == 1) {
        HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
        FrameRect(dc, &all, b);
        DeleteObject(b);
    }
    // The caption is drawn only when the top inset is larger than the side inset, that is, when
    // room was left for it.
    if (HasCaption(w->style) && in.top > in.left) {  // a caption of its own
        RECT c = CaptionRect(w);
        bool active = ActiveWindowRef() == w;
        COLORREF from = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        COLORREF to = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
        // span is clamped to at least 1 so an empty caption cannot divide by zero. The last column
        // gets exactly `to`. Example: a 101-pixel caption has span 100, and column 50 gets the
        // midpoint of each channel.
        int span = std::max(1, static_cast<int>(c.right - c.left - 1));
        for (int x = c.left; x < c.right; ++x) {
            int t = x - c.left;
            auto mix = [&](int a, int b) { return a + (b - a) * t / span; };
            p.Fill(RECT{x, c.top, x + 1, c.bottom},
                   RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)), mix(GetBValue(from), GetBValue(to))));
        }
        int textLeft = c.left + 4;
        if (w->style & WS_SYSMENU) {
            DrawIcon(p, w, SystemMenuButton(w));
            // The title starts 3 pixels right of the icon. Recomputing the button rectangle gives
            // the same value as the one drawn.
            textLeft = SystemMenuButton(w).right + 3;
        }
        int textRight = c.right - 4;
        if (w->style & WS_SYSMENU) {
            RECT b = CloseButton(w);
            p.RaisedButton(b);
            // The cross.
            for (int i = 0; i < 7; ++i) {
                int x = b.left + 4 + i, y1 = b.top + 3 + i, y2 = b.top + 9 - i;
                p.Fill(RECT{x, y1, x + 2, y1 + 1}, 0);
                p.Fill(RECT{x, y2, x + 2, y2 + 1}, 0);
            }
            textRight = b.left - 2;
        }
        if (w->style & WS_MINIMIZEBOX) {
            RECT b = MinimizeButton(w);
            p.RaisedButton(b);
            p.Fill(RECT{b.left + 4, b.bottom - 5, b.left + 10, b.bottom - 3}, 0);
            // The minimize box lies left of the close box, so it sets the final right limit of the
            // title.
            textRight = b.left - 2;
        }
        // The font is created for each paint and deleted at the end of it. A height of -11 asks
        // GDI for an 11-pixel character height.
        HFONT bold = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
        HGDIOBJ old = SelectObject(dc, bold);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT t{textLeft, c.top, textRight, c.bottom};
        DrawTextA(dc, w->text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        // The previous font is selected back in before `bold` is deleted, so the DC never holds a
        // deleted object.
        SelectObject(dc, old);
        DeleteObject(bold);
    }
    FreeWindowDC(dc);
}

LRESULT HitTest(Window* w, POINT screen) {
    RECT s = ScreenRect(w);
    // Right and bottom edges are exclusive, matching the PtInRect test used for the client area.
    if (screen.x < s.left || screen.x >= s.right || screen.y < s.top || screen.y >= s.bottom) return HTNOWHERE;
    POINT p{screen.x - s.left, screen.y - s.top};
    RECT c = ClientInWindow(w);
    if (PtInRect(&c, p)) return HTCLIENT;
    // A child window has no caption or sizing zones, so every non-client point in it is border.
    if (w->parent) return HTBORDER;
    const int width = s.right - s.left, height = s.bottom - s.top;
    RECT in = OwnFrameInsets(w);
    if (w->style & WS_THICKFRAME) {
        // Along each side, a corner zone reaches caption height plus frame width from the corner.
        // Example: in.left = 4 gives corner 23, so a press at (2, 15) is left and near the top,
        // which gives HTTOPLEFT.
        const int corner = kCaptionHeight + in.left;
        // The top band uses in.left, not in.top, because in.top includes the caption.
        bool left = p.x < in.left, right = p.x >= width - in.right, top = p.y < in.left, bottom = p.y >= height - in.bottom;
        if (left || right || top || bottom) {
            bool nearLeft = p.x < corner, nearRight = p.x >= width - corner, nearTop = p.y < corner, nearBottom = p.y >= height - corner;
            if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
            if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
            if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
            if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
            return left ? HTLEFT : right ? HTRIGHT : top ? HTTOP : HTBOTTOM;
        }
    }
    if (HasCaption(w->style) && p.y < in.top) {
        RECT sys = SystemMenuButton(w), min = MinimizeButton(w), close = CloseButton(w);
        // Buttons are tested before HTCAPTION, so a press on a box never starts a move.
        if ((w->style & WS_SYSMENU) && PtInRect(&sys, p)) return HTSYSMENU;
        if ((w->style & WS_MINIMIZEBOX) && PtInRect(&min, p)) return HTMINBUTTON;
        if ((w->style & WS_SYSMENU) && PtInRect(&close, p)) return HTCLOSE;
        // Above in.left lies the top frame. Without WS_THICKFRAME it falls through to HTBORDER.
        if (p.y >= in.left) return HTCAPTION;
    }
    return HTBORDER;
}

void TrackCaptionButton(Window* w, LRESULT button) {
    HWND h = Handle(w);
    bool released = false, over = true;
    SetCapture(h);
    // Any value other than HTCLOSE is tracked as the minimize box. `b` is in window coordinates.
    RECT b = button == HTCLOSE ? CloseButton(w) : MinimizeButton(w);
    while (!released && FromHandle(h)) {
        MSG m;
        if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            // With the queue empty and the left button already up, the release was never seen. The
            // loop ends with `released` false, so no command is sent.
            if (GetKeyState(VK_LBUTTON) >= 0) break;
            WaitMessage();
            continue;
        }
        if (m.message == WM_QUIT) {
            // WM_QUIT is posted again so the outer loop sees it too.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.hwnd == h && (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE || m.message == WM_LBUTTONUP ||
                            m.message == WM_NCLBUTTONUP)) {
            // m.pt made relative to w->rect, the same coordinates as `b`.
            POINT p{m.pt.x - w->rect.left, m.pt.y - w->rect.top};
            over = PtInRect(&b, p);
            released = m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP;
            continue;
        }
        // Other messages are dispatched, so other windows keep working while the box is held.
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    if (FromHandle(h) && GetCapture() == h) ReleaseCapture();
    // The command is sent only when the button was released over the box and the window still
    // exists.
    if (released && over && FromHandle(h)) Send(w, WM_SYSCOMMAND, button == HTCLOSE ? SC_CLOSE : SC_MINIMIZE, 0);
}

namespace {

constexpr int kKeyboardStep = 8;  // pixels an arrow key moves the window or its edge

// The sides a WMSZ_ edge moves, and back.
struct Sides {
    bool left, right, top, bottom;
};
// WMSZ values run 1 to 8 as left, right, top, top-left, top-right, bottom, bottom-left,
// bottom-right. A value of 1 mod 3 has a left side and 2 mod 3 a right side. Example: 7 gives left
// and bottom, and 0 gives no side.
Sides SidesOf(WPARAM edge) { return Sides{edge % 3 == 1, edge % 3 == 2, edge >= WMSZ_TOP && edge <= WMSZ_TOPRIGHT, edge >= WMSZ_BOTTOM}; }
// The inverse of SidesOf: top (3) plus left (1) is WMSZ_TOPLEFT (4).
WPARAM EdgeOf(Sides s) { return (s.top ? WMSZ_TOP : s.bottom ? WMSZ_BOTTOM : 0) + (s.left ? WMSZ_LEFT : s.right ? WMSZ_RIGHT : 0); }

// The rectangle `origin` moved by (dx, dy) or, dragged by `edge`, with that edge moved by as much
// (no smaller than the least size), put to the window, which may change it (WM_MOVING, WM_SIZING),
// and asked of the window.
void Track(Window* w, bool moving, WPARAM edge, RECT r, int dx, int dy, const MINMAXINFO& mmi) {
    if (moving) {
        OffsetRect(&r, dx, dy);
    } else {
        Sides s = SidesOf(edge);
        // The least size keeps a dragged edge from crossing the opposite one. Example: right =
        // 300, least width 100, left + dx = 250 is clamped to 200. mmi is zero-filled by callers,
        // so an unanswered query means no least size.
        if (s.left) r.left = std::min(r.left + dx, r.right - mmi.ptMinTrackSize.x);
        if (s.right) r.right = std::max(r.right + dx, r.left + mmi.ptMinTrackSize.x);
        if (s.top) r.top = std::min(r.top + dy, r.bottom - mmi.ptMinTrackSize.y);
        if (s.bottom) r.bottom = std::max(r.bottom + dy, r.top + mmi.ptMinTrackSize.y);
    }
    HWND h = Handle(w);
    // The window may rewrite `r` in place, and what it leaves there is what gets applied.
    Send(w, moving ? WM_MOVING : WM_SIZING, edge, reinterpret_cast<LPARAM>(&r));
    // The window may have destroyed itself while handling the message.
    if (!FromHandle(h)) return;
    // While moving, SWP_NOSIZE keeps the size and applies only the position.
    SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (moving ? SWP_NOSIZE : 0));
}

}  // namespace

void FollowSizingFrame(Window* w) {
    // Acts only for top-level windows on surfaces the compositor sizes.
    if (w->parent || !backend::SurfaceSizedByCompositor(w->surface)) return;
    MINMAXINFO mmi{};
    const bool sizeable = (w->style & WS_THICKFRAME) != 0;
    // Non-sizeable windows are not asked, so they report a least size of 0.
    if (sizeable) Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (FromHandle(Handle(w)))
        backend::SetSurfaceSizeable(w->surface, sizeable, mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y);
}

bool FollowCompositorSize(Window* w) {
    int width = 0, height = 0, edge = 0;
    if (!backend::TakeProposedSize(w->surface, &width, &height, &edge)) return false;
    if (!edge) edge = WMSZ_BOTTOMRIGHT;  // a size of the compositor's own: the top-left corner stays
    // As the size loop's own proposal from a pointer that moved the edge this far.
    const RECT origin = w->rect;
    const Sides s = SidesOf(static_cast<WPARAM>(edge));
    // Growth at a left or top edge moves that edge outward, so the offset is negative. Example:
    // width 400, proposed 450 at the left edge gives dx = -50, so left moves 50 pixels left.
    const int dx = (width - (origin.right - origin.left)) * (s.left ? -1 : 1);
    const int dy = (height - (origin.bottom - origin.top)) * (s.top ? -1 : 1);
    HWND h = Handle(w);
    Send(w, WM_ENTERSIZEMOVE, 0, 0);
    // The proposal has already been taken, so true is returned even when the window did not
    // survive.
    if (!FromHandle(h)) return true;
    MINMAXINFO mmi{};
    Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (FromHandle(h)) Track(w, false, static_cast<WPARAM>(edge), origin, dx, dy, mmi);
    if (FromHandle(h)) Send(w, WM_EXITSIZEMOVE, 0, 0);
    return true;
}

void RunMoveSizeLoop(Window* w, LRESULT hit, POINT start, bool keyboard) {
    HWND h = Handle(w);
    const bool moving = hit == HTCAPTION;
    // HTLEFT through HTBOTTOMRIGHT map in order onto WMSZ 1 to 8. Example: HTBOTTOMRIGHT (17)
    // gives 8. Lower codes such as HTNOWHERE give 0: no side yet.
    WPARAM edge = moving || hit < HTLEFT ? 0 : static_cast<WPARAM>(hit - HTLEFT + 1);
    Send(w, WM_ENTERSIZEMOVE, 0, 0);
    if (!FromHandle(h)) return;
    MINMAXINFO mmi{};
    Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // `original` is what Esc restores. `origin` is rebased when a keyboard arrow changes the edge.
    const RECT original = w->rect;
    RECT origin = original;  // what the pointer's offset from `start` applies to
    if (keyboard && moving) {
        RECT c = CaptionRect(w);
        // Puts the cursor at the caption's centre in screen coordinates, so the offsets measured
        // from `start` move the window.
        start = POINT{w->rect.left + (c.left + c.right) / 2, w->rect.top + (c.top + c.bottom) / 2};
        SetCursorPos(start.x, start.y);
    } else if (keyboard) {
        GetCursorPos(&start);  // the edge, once picked, follows the cursor from where it is
    }
    POINT pointer = start;
    SetCapture(h);
    // Each step applies the total offset to the same origin rather than adding increments, so the
    // least-size clamp does not build up drift.
    auto track = [&] { Track(w, moving, edge, origin, pointer.x - start.x, pointer.y - start.y, mmi); };
    bool ended = false;
    // The loop also ends if the capture is taken away.
    while (!ended && FromHandle(h) && GetCapture() == h) {
        MSG m;
        if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (!keyboard && GetKeyState(VK_LBUTTON) >= 0) break;  // released where no message could tell us
            WaitMessage();
            continue;
        }
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        // Input converted before the capture took hold may still be non-client messages.
        if (m.hwnd == h && (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE)) {
            pointer = m.pt;
            // In keyboard sizing before an arrow picks an edge, mouse moves update `pointer` but
            // change nothing.
            if (moving || edge) track();
            continue;
        }
        if (m.hwnd == h && (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP)) {
            ended = true;
            continue;
        }
        if (keyboard && m.hwnd == h && (m.message == WM_LBUTTONDOWN || m.message == WM_NCLBUTTONDOWN)) continue;  // the click ends on release
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            // Esc restores the starting rectangle in both mouse and keyboard loops.
            SetWindowPos(h, nullptr, original.left, original.top, original.right - original.left,
                         original.bottom - original.top, SWP_NOZORDER | SWP_NOACTIVATE);
            ended = true;
            continue;
        }
        if (keyboard && m.message == WM_KEYDOWN && m.wParam == VK_RETURN) {
            ended = true;
            continue;
        }
        if (keyboard && m.message == WM_KEYDOWN && m.wParam >= VK_LEFT && m.wParam <= VK_DOWN) {
            int dx = m.wParam == VK_LEFT ? -kKeyboardStep : m.wParam == VK_RIGHT ? kKeyboardStep : 0;
            int dy = m.wParam == VK_UP ? -kKeyboardStep : m.wParam == VK_DOWN ? kKeyboardStep : 0;
            if (!moving) {
                // The first arrow picks the side it points to; one across that side makes a corner.
                Sides s = SidesOf(edge);
                // Only an axis with no side yet gets one, so an arrow opposite a chosen side moves
                // that side back. Example: Right picks edge 2, and a following Up adds the top,
                // giving top-right (5).
                if (dx && !s.left && !s.right) (dx < 0 ? s.left : s.right) = true;
                if (dy && !s.top && !s.bottom) (dy < 0 ? s.top : s.bottom) = true;
                if (EdgeOf(s) != edge) {
                    edge = EdgeOf(s);
                    // When the edge changes, the offset restarts from the current rectangle and
                    // pointer, so the new side moves from where the window is now.
                    origin = w->rect;
                    start = pointer;
                }
            }
            pointer.x += dx;
            pointer.y += dy;
            SetCursorPos(pointer.x, pointer.y);
            track();
            continue;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    if (FromHandle(h) && GetCapture() == h) ReleaseCapture();  // WM_CAPTURECHANGED
    // WM_EXITSIZEMOVE pairs with the WM_ENTERSIZEMOVE sent at the start, unless the window is
    // gone.
    if (FromHandle(h)) Send(w, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace platform::user
