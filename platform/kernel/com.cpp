#include "platform/winbase.h"

// No apartment to set up: the platform's objects need no COM run-time.
HRESULT CoInitialize(LPVOID) { return S_OK; }
