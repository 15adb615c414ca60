/*
 * Declares the registry interface: three predefined root keys, access masks, value types and the
 * create, open, query, set and close calls. A caller opens or creates a subkey under a root,
 * receives an HKEY through the PHKEY out-parameter, reads or writes named values through it, and
 * then closes it with RegCloseKey.
 */
#pragma once
// The registry: HKEY_CURRENT_USER (the user's settings file) and HKEY_LOCAL_MACHINE (read-only).
#include "platform/winbase.h"

// The roots are fixed integers cast to HKEY. Callers pass them as the parent key when opening or
// creating a subkey.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))

using REGSAM = DWORD;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
// KEY_READ combines 0x00020000 with KEY_NOTIFY, KEY_ENUMERATE_SUB_KEYS and KEY_QUERY_VALUE (0x10 |
// 0x8 | 0x1 = 0x19).
constexpr REGSAM KEY_READ = 0x00020019;
// KEY_WRITE is 0x00020000 | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, which gives 0x20006.
constexpr REGSAM KEY_WRITE = 0x00020006;
// The low 0x3F covers all six single-right bits above.
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
// RegCreateKeyExA reports one of these two values through its disposition argument.
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR className, DWORD options, REGSAM access,
                     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// A value that does not fit the buffer gives ERROR_MORE_DATA, the needed size, and the buffer as it was.
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegCloseKey(HKEY key);
