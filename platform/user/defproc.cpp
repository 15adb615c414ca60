// DefWindowProcA: what Windows does with the messages a window procedure leaves to it.
#include <algorithm>
#include <cstring>

#include "user/menu.h"
#include "user/nonclient.h"

using namespace platform;
using namespace platform::user;

namespace {

// SystemMenuButton's rect is offset by the window rect's origin, giving the rect TrackSystemMenu
// places the menu against.
RECT SystemMenuButtonOnScreen(const Window* w) {
    RECT b = SystemMenuButton(w);
    OffsetRect(&b, w->rect.left, w->rect.top);
    return b;
}

// The low four bits of wParam are masked off before the command is matched; SC_MOVE and SC_SIZE
// read them back as the frame part pressed, 0 meaning the keyboard.
LRESULT OnSysCommand(Window* w, WPARAM wParam, LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (wParam & 0xFFF0) {
    case SC_CLOSE: Send(w, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(Handle(w), SW_MINIMIZE); break;
    case SC_RESTORE: ShowWindow(Handle(w), SW_RESTORE); break;
    // A press on the frame names its part in the low bits; without one the keyboard drives the loop.
    case SC_MOVE: RunMoveSizeLoop(w, HTCAPTION, pt, (wParam & 0xF) == 0); break;
    case SC_SIZE: {
        WPARAM edge = wParam & 0xF;
        // WMSZ_LEFT (1) to WMSZ_BOTTOMRIGHT (8) map to HTLEFT (10) to HTBOTTOMRIGHT (17) by adding
        // HTLEFT - 1, e.g. WMSZ_RIGHT (2) gives HTRIGHT (11); with no edge a keyboard size runs
        // only for a thick-framed window.
        if (edge >= WMSZ_LEFT && edge <= WMSZ_BOTTOMRIGHT) RunMoveSizeLoop(w, HTLEFT + static_cast<LRESULT>(edge) - 1, pt, false);
        else if (edge == 0 && (w->style & WS_THICKFRAME)) RunMoveSizeLoop(w, HTNOWHERE, pt, true);
        break;
    }
    case SC_KEYMENU:
        // Alt+Space opens the system menu under the button.
        if (lParam == ' ' && (w->style & WS_SYSMENU)) TrackSystemMenu(w, SystemMenuButtonOnScreen(w));
        break;
    default: break;
    }
    return 0;
}

LRESULT OnNcLButtonDown(Window* w, WPARAM hit, LPARAM lParam) {
    switch (static_cast<LRESULT>(hit)) {
    // HTCAPTION in the low bits is nonzero, so OnSysCommand runs the move loop driven by the
    // mouse.
    case HTCAPTION: Send(w, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam); break;
    case HTSYSMENU:
        if (w->style & WS_SYSMENU) TrackSystemMenu(w, SystemMenuButtonOnScreen(w));
        break;
    case HTMINBUTTON: case HTCLOSE: TrackCaptionButton(w, static_cast<LRESULT>(hit)); break;
    case HTLEFT: case HTRIGHT: case HTTOP: case HTTOPLEFT: case HTTOPRIGHT: case HTBOTTOM: case HTBOTTOMLEFT: case HTBOTTOMRIGHT:
        // The inverse of OnSysCommand's mapping: HTBOTTOMRIGHT (17) - HTLEFT (10) + 1 gives 8,
        // WMSZ_BOTTOMRIGHT; a press on the edge of a window without a thick frame does nothing.
        if (w->style & WS_THICKFRAME) Send(w, WM_SYSCOMMAND, SC_SIZE | (hit - HTLEFT + 1), lParam);
        break;
    default: break;
    }
    return 0;
}

}  // namespace

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(handle);
    // A handle that no longer names a window gets 0 for every message.
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs && cs->lpszName) w->text = cs->lpszName;
        // Returning TRUE lets creation go on; a null name leaves the text as it was.
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        if (p) {
            RECT in = OwnFrameInsets(w);
            // Only the proposed window rect is shrunk by the frame insets to give the client rect;
            // the other two rects are left alone.
            p->rgrc[0] = RECT{p->rgrc[0].left + in.left, p->rgrc[0].top + in.top, p->rgrc[0].right - in.right, p->rgrc[0].bottom - in.bottom};
        }
        return 0;
    }
    case WM_NCHITTEST: return HitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCACTIVATE:
        RedrawFrame(w);
        return TRUE;
    case WM_NCLBUTTONDOWN: return OnNcLButtonDown(w, wParam, lParam);
    case WM_NCRBUTTONUP:
        // A right-button release on the caption or the system-menu part becomes WM_CONTEXTMENU,
        // carrying the screen point on.
        if (static_cast<LRESULT>(wParam) == HTCAPTION || static_cast<LRESULT>(wParam) == HTSYSMENU)
            SendMessageA(handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle), lParam);
        return 0;
    case WM_CONTEXTMENU: {
        // A child hands the request to its parent, so it climbs to the top-level window, which
        // opens the system menu only at a point on its caption, anchored to an empty rect at that
        // point.
        if (w->parent) return SendMessageA(Handle(w->parent), WM_CONTEXTMENU, wParam, lParam);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if ((w->style & WS_SYSMENU) && HitTest(w, p) == HTCAPTION) TrackSystemMenu(w, RECT{p.x, p.y, p.x, p.y});
        return 0;
    }
    case WM_SYSCOMMAND: return OnSysCommand(w, wParam, lParam);
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is set while Alt is held, so only Alt+F4 closes the top-level window.
        if (wParam == VK_F4 && (lParam & (LPARAM{1} << 29))) Send(TopLevelOf(w), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCHAR:
        // The space goes in lParam because OnSysCommand opens the system menu only when it finds
        // it there.
        if (wParam == ' ') Send(TopLevelOf(w), WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return 0;
    case WM_CLOSE: DestroyWindow(handle); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair is made even with nothing drawn, so the update region counts as painted.
        BeginPaint(handle, &ps);
        EndPaint(handle, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        // Without a class brush, 0 reports the background as not erased; 1 reports it erased.
        if (!w->cls.hbrBackground) return 0;
        RECT c;
        GetClientRect(handle, &c);
        FillRect(reinterpret_cast<HDC>(wParam), &c, w->cls.hbrBackground);
        return 1;
    }
    case WM_SETCURSOR:
        // The parent decides first; in the client area the class cursor shows.
        if (w->parent && SendMessageA(Handle(w->parent), WM_SETCURSOR, wParam, lParam)) return TRUE;
        // LOWORD of lParam is the hit-test code of the mouse position.
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(w->cls.hCursor);
            return TRUE;
        }
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return FALSE;
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        RECT c = ClientInWindow(w);
        if (!(wp->flags & SWP_NOMOVE)) {
            // WM_MOVE carries the client area's origin: for a child, the window rect's origin plus
            // the client offset; for a top-level, its client rect on the screen.
            RECT s = w->parent ? RECT{w->rect.left + c.left, w->rect.top + c.top, 0, 0} : ClientScreenRect(w);
            Send(w, WM_MOVE, 0, MAKELPARAM(s.left, s.top));
        }
        // The window is looked up again because a WM_MOVE handler may have destroyed it.
        if (!(wp->flags & SWP_NOSIZE) && FromHandle(handle)) {
            // A minimized window reports SIZE_MINIMIZED with a zero size rather than its client
            // size.
            if (w->minimized)
                Send(w, WM_SIZE, SIZE_MINIMIZED, 0);
            else
                Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top));
        }
        return 0;
    }
    case WM_GETMINMAXINFO: {
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
        if (mmi) {
            mmi->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
            // The largest tracking size is the virtual screen plus a sizing frame on each side,
            // while a maximized window takes the primary screen's size.
            mmi->ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXVIRTUALSCREEN) + 2 * kSizingFrame,
                                        GetSystemMetrics(SM_CYVIRTUALSCREEN) + 2 * kSizingFrame};
            mmi->ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        }
        return 0;
    }
    case WM_SETTEXT:
        // A null lParam clears the text; only a top-level window passes it to its surface's title.
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (!w->parent) backend::SetSurfaceTitle(w->surface, w->text);
        RedrawFrame(w);
        return TRUE;
    case WM_GETTEXT: {
        // wParam is the buffer size counting the terminator: text "Hello" with wParam 4 copies
        // "Hel" and a null and returns 3; a zero size or null buffer writes nothing.
        if (wParam == 0 || !lParam) return 0;
        auto n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
        std::memcpy(reinterpret_cast<char*>(lParam), w->text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = 0;
        return static_cast<LRESULT>(n);
    }
    // The length leaves out the terminator, so a caller needs a buffer one larger for WM_GETTEXT.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETICON: {
        HICON old = w->icon;
        // Only the handle is stored; the previous one is returned to the caller.
        w->icon = reinterpret_cast<HICON>(lParam);
        UpdateSurfaceIcon(w);
        RedrawFrame(w);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(w->icon);
    // Answering MA_ACTIVATE lets ActivateOnPress activate a window that was pressed.
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
        // Every control colour request gets button-face background and window-text colour on its
        // DC, plus the button-face system brush.
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default: return 0;
    }
}
