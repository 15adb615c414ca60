/*
 * Defines the base Windows types for a host that may not be 32-bit Windows. DWORD, LONG and the
 * other fixed names keep 32-bit widths, while pointer-sized types such as WPARAM, LPARAM and
 * LONG_PTR follow the host's intptr_t. Each handle kind is a pointer to its own incomplete struct.
 * HRESULT codes, word and byte packing macros and the IUnknown base for interfaces complete the
 * set.
 */
#pragma once
// Base Windows types, with the widths a 32-bit Windows program relies on.
#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using INT = int32_t;
using UINT = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using CHAR = char;
using UCHAR = unsigned char;
using FLOAT = float;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using HRESULT = int32_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using ATOM = WORD;
using COLORREF = DWORD;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using PBYTE = BYTE*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using PVOID = void*;
using HANDLE = void*;

// Each use declares a distinct incomplete struct. An HDC therefore does not convert implicitly to
// an HWND, and a mismatched handle fails to compile.
#define DECLARE_HANDLE(name) \
    struct name##__;         \
    using name = name##__*
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HMONITOR);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HACCEL);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HKEY);
DECLARE_HANDLE(HRSRC);
DECLARE_HANDLE(HGLOBAL_);
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HGDIOBJ = void*;
using HGLOBAL = HANDLE;
using PHKEY = HKEY*;

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260

struct RECT {
    LONG left, top, right, bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct POINT {
    LONG x, y;
};
using LPPOINT = POINT*;

struct SIZE {
    LONG cx, cy;
};

// LowPart is unsigned and HighPart signed. On a little-endian host, LowPart overlays the low 32
// bits of QuadPart.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using REFIID = const IID&;
using REFGUID = const GUID&;

// The fields add up to 4 + 2 + 2 + 8 = 16 bytes with no padding, so comparing the 16 raw bytes
// gives the same result as comparing field by field.
inline bool operator==(const GUID& a, const GUID& b) {
    const auto* x = reinterpret_cast<const BYTE*>(&a);
    const auto* y = reinterpret_cast<const BYTE*>(&b);
    for (int i = 0; i < 16; ++i)
        if (x[i] != y[i]) return false;
    return true;
}

// HRESULTs.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
// A failure has bit 31 set, so it reads as negative. Any non-negative code, including S_FALSE,
// counts as success.
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
// Severity goes to bit 31, facility to bits 16 and up, and code to the low bits. For example,
// MAKE_HRESULT(1, 7, 14) gives 0x8007000E.
#define MAKE_HRESULT(sev, fac, code) \
    static_cast<HRESULT>((static_cast<DWORD>(sev) << 31) | (static_cast<DWORD>(fac) << 16) | static_cast<DWORD>(code))
// Zero and negative values pass through unchanged. A positive code keeps its low 16 bits under
// facility 7 with the failure bit set, so 14 becomes 0x8007000E (E_OUTOFMEMORY) and 0x57 becomes
// 0x80070057 (E_INVALIDARG).
#define HRESULT_FROM_WIN32(x) \
    ((x) <= 0 ? static_cast<HRESULT>(x) : static_cast<HRESULT>(((x) & 0x0000FFFF) | (7 << 16) | 0x80000000))
constexpr HRESULT S_OK = 0;
// S_FALSE passes SUCCEEDED but is not equal to S_OK, so testing hr == S_OK and testing
// SUCCEEDED(hr) can disagree.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);

// Macros of the Windows headers.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
// a becomes the low word and b the high word. MAKELONG(0x1234, 0xABCD) is 0xABCD1234, which is
// negative as a LONG.
#define MAKELONG(a, b) \
    (static_cast<LONG>(static_cast<WORD>(static_cast<DWORD_PTR>(a) & 0xffff) | (static_cast<DWORD>(static_cast<WORD>(static_cast<DWORD_PTR>(b) & 0xffff))) << 16))
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
// The id is truncated to 16 bits and carried in a pointer. IS_INTRESOURCE treats any value below
// 0x10000 as such an id rather than as a string.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEA(i)
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
// Red goes in the lowest byte, so RGB(0x12, 0x34, 0x56) is 0x563412. GetRValue, GetGValue and
// GetBValue read the bytes back in the same order.
#define RGB(r, g, b) \
    (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>(c))
#define GetGValue(c) (static_cast<BYTE>((c) >> 8))
#define GetBValue(c) (static_cast<BYTE>((c) >> 16))
// The casts through short sign-extend the word, so a low word of 0xFFFB gives x = -5. Reading it
// with LOWORD would give 65531 instead.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

// The root of every COM interface the platform hands out.
struct IUnknown {
    // The caller compares riid against known IIDs with the GUID equality defined above.
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // The destructor is protected and non-virtual, so delete through an IUnknown pointer does not
    // compile. Lifetime is managed through AddRef and Release.
    ~IUnknown() = default;
};
