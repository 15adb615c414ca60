/*
 * Answers GetVersionExA with a fixed NT-platform version, or with a 9x-platform one when a test
 * hook asks. Another hook makes the extended structure size fail.
 */
#include <cstring>

#include "platform/testing/kernel.h"
#include "platform/winbase.h"

namespace {
bool windows9x = false;
bool exFails = false;
}

namespace platform::testing {

void SetReportWindows9x(bool value) { windows9x = value; }

void SetVersionExFails(bool fails) { exFails = fails; }

}  // namespace platform::testing

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
    DWORD size = info ? info->dwOSVersionInfoSize : 0;
    bool ex = size == sizeof(OSVERSIONINFOEXA);
    if ((size != sizeof(OSVERSIONINFOA) && !ex) || (ex && exFails)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Keeps dwOSVersionInfoSize, the first field, and zeroes everything after it up to the
    // caller's declared size, extended fields included.
    std::memset(reinterpret_cast<BYTE*>(info) + sizeof(DWORD), 0, size - sizeof(DWORD));
    if (windows9x) {
        info->dwMajorVersion = 4;
        info->dwMinorVersion = 10;
        info->dwBuildNumber = 2222;
        info->dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    } else {
        info->dwMajorVersion = 5;
        info->dwMinorVersion = 1;
        info->dwBuildNumber = 2600;
        info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    }
    return TRUE;
}
