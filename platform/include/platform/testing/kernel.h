#pragma once
// Test hooks of the kernel: clocks, command line, modules, version.
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "platform/winbase.h"

namespace platform::testing {

// A manual clock for the performance counter (nanosecond ticks) and the millisecond timers:
// time stands still except through AdvanceManualClock and Sleep, which advances it instead of
// waiting. UseRealClock returns to CLOCK_MONOTONIC.
void UseManualClock(int64_t nanoseconds);
void AdvanceManualClock(int64_t nanoseconds);
void UseRealClock();

// QueryPerformanceFrequency and QueryPerformanceCounter fail (return FALSE and 0) while unavailable.
void SetPerformanceCounterAvailable(bool available);

// GetVersionExA reports the Windows 9x platform; the 156-byte form fails (as on old systems).
void SetReportWindows9x(bool windows9x);
void SetVersionExFails(bool fails);

// GetCommandLineA returns this text (null: the one rebuilt from argv).
void SetCommandLineText(const char* text);

// The shared folder (normally /tmp) where a named event without a sound XDG_RUNTIME_DIR makes the
// user's private folder (null: /tmp again).
void SetSharedTempFolder(const char* path);

// A module LoadLibraryA can find, with its exports (replaces one of the same name);
// RemoveModule takes it away again.
void AddModule(const char* name, std::initializer_list<std::pair<const char*, FARPROC>> exports);
void RemoveModule(const char* name);

}  // namespace platform::testing
