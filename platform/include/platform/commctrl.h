/*
 * Declares the messages, style bits, notification codes and records a program uses to drive a
 * trackbar, a tab control and a modal property sheet. The two controls are created by class name,
 * driven by messages numbered from WM_USER or TCM_FIRST, and report back through notification
 * codes that count down from negative bases held as UINT. A property sheet is described by one
 * PROPSHEETHEADERA whose flags choose which member of each union is read, and it is shown by
 * PropertySheetA. The A-suffixed names are aliased to plain names at the end.
 */
#pragma once
// The common controls the system uses: trackbar, tab control and the property sheet.
#include "platform/windlg.h"

void InitCommonControls();

// Trackbar.
#define TRACKBAR_CLASSA "msctls_trackbar32"
constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_VERT = 0x0002;
// TBS_HORZ is 0, so a trackbar is horizontal whenever TBS_VERT is absent; testing a style with &
// TBS_HORZ is always false, so test for TBS_VERT instead.
constexpr DWORD TBS_HORZ = 0x0000;
constexpr DWORD TBS_NOTICKS = 0x0010;
// Each message is WM_USER plus an offset, so it is a trackbar message only when sent to a window
// of TRACKBAR_CLASSA; offsets not listed, such as 3 and 4, have no constant here.
constexpr UINT TBM_GETPOS = WM_USER + 0;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_GETNUMTICS = WM_USER + 16;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
// WM_HSCROLL codes.
constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;

// Tab control.
#define WC_TABCONTROLA "SysTabControl32"
constexpr UINT TCM_FIRST = 0x1300;
// Worked through, TCM_INSERTITEMA is 0x1300 + 7 = 0x1307 and TCM_ADJUSTRECT is 0x1300 + 40 =
// 0x1328.
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_INSERTITEMA = TCM_FIRST + 7;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCM_GETCURFOCUS = TCM_FIRST + 47;
constexpr UINT TCM_SETCURFOCUS = TCM_FIRST + 48;
// Bits for TCITEMA::mask naming which fields are read or filled; they combine with |, so text plus
// lParam is 0x0009.
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;
struct TCITEMA {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};

// Notification codes (negative, as unsigned).
constexpr UINT NM_FIRST = 0U - 0U;
// Unsigned subtraction wraps modulo 2^32: NM_FIRST is 0, so NM_CUSTOMDRAW is 0xFFFFFFF4, the bit
// pattern of -12, and matches a notification code held as UINT.
constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;
// TCN_FIRST is 0xFFFFFDDA, the pattern of -550, which puts TCN_SELCHANGE at -551 and
// TCN_SELCHANGING at -552.
constexpr UINT TCN_FIRST = 0U - 550U;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;
constexpr UINT PSN_FIRST = 0U - 200U;
// PSN_SETACTIVE equals PSN_FIRST itself; the four page codes take -200 to -203 and so stay apart
// from the tab and custom-draw codes.
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
constexpr UINT PSN_APPLY = PSN_FIRST - 2;
constexpr UINT PSN_RESET = PSN_FIRST - 3;
constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

// Property sheet.
constexpr DWORD PSH_DEFAULT = 0x0000;
constexpr DWORD PSH_PROPTITLE = 0x0001;
// PSH_USEHICON and PSH_USEICONID choose whether hIcon or pszIcon of the shared union is read.
constexpr DWORD PSH_USEHICON = 0x0002;
constexpr DWORD PSH_USEICONID = 0x0004;
// With this bit ppsp is read as an array of nPages page records; without it the same storage is
// read as phpage.
constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
constexpr DWORD PSH_USECALLBACK = 0x0100;
constexpr DWORD PSH_HASHELP = 0x0200;
// Bits for PROPSHEETPAGEA::dwFlags; they reuse the values 2 and 4 of the header flags but are read
// from a different record, and PSP_DLGINDIRECT selects pResource over pszTemplate.
constexpr DWORD PSP_DEFAULT = 0x0000;
constexpr DWORD PSP_DLGINDIRECT = 0x0001;
constexpr DWORD PSP_USEHICON = 0x0002;
constexpr DWORD PSP_USEICONID = 0x0004;
constexpr DWORD PSP_USETITLE = 0x0008;
constexpr UINT PSCB_INITIALIZED = 1;
constexpr UINT PSCB_PRECREATE = 2;
// dwSize tags the version of a record: the first header, the header with its bitmaps; the first
// page record, the page with its header titles.
constexpr UINT PROPSHEETHEADERA_V1_SIZE = 40;
// With 4-byte pointers and handles the ten header fields up to pfnCallback make 40 bytes, and the
// three watermark and header-bitmap fields add 12, giving 52.
constexpr UINT PROPSHEETHEADERA_V2_SIZE = 52;
constexpr UINT PROPSHEETPAGEA_V1_SIZE = 40;
// Likewise the ten page fields through pcRefParent make 40 bytes, and the two header-title
// pointers add 8, giving 48.
constexpr UINT PROPSHEETPAGEA_V2_SIZE = 48;

using PFNPROPSHEETCALLBACK = int (*)(HWND, UINT, LPARAM);
// Declared ahead because the page callback type takes a pointer to the page record, which in turn
// holds that callback.
struct PROPSHEETPAGEA;
using LPFNPSPCALLBACKA = UINT (*)(HWND, UINT, PROPSHEETPAGEA*);

struct PROPSHEETPAGEA {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union {
        LPCSTR pszTemplate;
        LPCDLGTEMPLATEA pResource;
    };
    union {
        HICON hIcon;
        LPCSTR pszIcon;
    };
    LPCSTR pszTitle;
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKA pfnCallback;
    UINT* pcRefParent;
    LPCSTR pszHeaderTitle;
    LPCSTR pszHeaderSubTitle;
};
using LPCPROPSHEETPAGEA = const PROPSHEETPAGEA*;

struct PROPSHEETHEADERA {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    union {
        HICON hIcon;
        LPCSTR pszIcon;
    };
    LPCSTR pszCaption;
    UINT nPages;
    union {
        UINT nStartPage;
        LPCSTR pStartPage;
    };
    union {
        LPCPROPSHEETPAGEA ppsp;
        void* phpage;
    };
    PFNPROPSHEETCALLBACK pfnCallback;
    union {
        HBITMAP hbmWatermark;
        LPCSTR pszbmWatermark;
    };
    HANDLE hplWatermark;  // a palette
    union {
        HBITMAP hbmHeader;
        LPCSTR pszbmHeader;
    };
};
using LPCPROPSHEETHEADERA = const PROPSHEETHEADERA*;

// Modal: returns 1 when closed with OK, 0 with Cancel, -1 when the sheet cannot be made.
INT_PTR PropertySheetA(LPCPROPSHEETHEADERA header);

#define PropertySheet PropertySheetA
#define TRACKBAR_CLASS TRACKBAR_CLASSA
#define WC_TABCONTROL WC_TABCONTROLA
using PROPSHEETHEADER = PROPSHEETHEADERA;
using PROPSHEETPAGE = PROPSHEETPAGEA;
using TCITEM = TCITEMA;
