/*
 * Holds one last-error value for the process, shared by all threads.
 */
#include "platform/winbase.h"

namespace {
DWORD lastError = 0;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD error) { lastError = error; }
