#pragma once
// The program's resources: custom data, string table, accelerator tables and icons.
#include "platform/wintypes.h"

#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)

// Custom resources: type by name ("RESM") or integer, name by integer id or text.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// Copies at most capacity - 1 characters and a terminator; returns the characters copied
// (0 when the string does not exist).
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int capacity);

// Accelerator tables.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
struct ACCEL {
    BYTE fVirt;  // F* flags; without FVIRTKEY, key is a character (case-sensitive)
    WORD key;
    WORD cmd;
};
using LPACCEL = ACCEL*;
// The window system reads a loaded table's entries through platform/resources/accelerators.h.
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);

// Icons; the window system reads their pixels through platform/resources/icons.h.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
