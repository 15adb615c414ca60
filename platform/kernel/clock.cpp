/*
 * Serves the Windows tick and performance-counter calls, Sleep and the layer's counter wait from
 * one nanosecond source: the monotonic clock, or a manual clock that test hooks set and advance.
 * Every reader goes through Now, so switching to the manual clock freezes them all at once. Sleep
 * and WaitForCounter then move that clock forward instead of blocking.
 */
#include <errno.h>
#include <time.h>

#include "kernel/clock.h"
#include "platform/testing/kernel.h"
#include "platform/winbase.h"

namespace {

using platform::kernel::kTicksPerSecond;
constexpr int64_t kTicksPerMillisecond = 1000000;

bool manual = false;
int64_t manualNow = 0;
bool counterAvailable = true;

int64_t Now() {
    if (manual) return manualNow;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Seconds are scaled to nanoseconds and the nanosecond part is added, so 3 s and 250 ns give
    // 3000000250.
    return static_cast<int64_t>(t.tv_sec) * kTicksPerSecond + t.tv_nsec;
}

// Milliseconds since system start, as the wrapping 32-bit count Windows gives.
DWORD Milliseconds() { return static_cast<DWORD>(static_cast<uint64_t>(Now() / kTicksPerMillisecond)); }

}  // namespace

namespace platform::testing {

void UseManualClock(int64_t nanoseconds) {
    manual = true;
    manualNow = nanoseconds;
}

void AdvanceManualClock(int64_t nanoseconds) { manualNow += nanoseconds; }

void UseRealClock() { manual = false; }

void SetPerformanceCounterAvailable(bool available) { counterAvailable = available; }

}  // namespace platform::testing

void Sleep(DWORD milliseconds) {
    if (manual) {
        // Sleeping on the manual clock only advances it, so 20 ms adds 20000000.
        manualNow += static_cast<int64_t>(milliseconds) * kTicksPerMillisecond;
        return;
    }
    timespec t{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * kTicksPerMillisecond};
    // When interrupted, nanosleep writes the time left into t, so the loop resumes with only the
    // remainder and a signal never shortens Sleep.
    while (nanosleep(&t, &t) != 0) {
    }
}

namespace platform::kernel {

int64_t CounterNow() { return Now(); }

void WaitForCounter(int64_t count) {
    if (manual) {
        // The manual clock never moves backwards.
        if (manualNow < count) manualNow = count;
        return;
    }
    if (count <= 0) return;
    const timespec until{static_cast<time_t>(count / kTicksPerSecond), static_cast<long>(count % kTicksPerSecond)};
    // A signal ends the wait: its handler may have asked the program to end.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

}  // namespace platform::kernel

DWORD GetTickCount() { return Milliseconds(); }

DWORD timeGetTime() { return Milliseconds(); }

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    // With the hook off, callers see frequency 0 and FALSE; CounterNow ignores the hook.
    frequency->QuadPart = counterAvailable ? kTicksPerSecond : 0;
    return counterAvailable ? TRUE : FALSE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    count->QuadPart = counterAvailable ? Now() : 0;
    return counterAvailable ? TRUE : FALSE;
}
