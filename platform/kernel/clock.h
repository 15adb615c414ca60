#pragma once
// The performance counter's clock for the rest of the layer: waiting until a count of it.
#include <cstdint>

namespace platform::kernel {

constexpr int64_t kTicksPerSecond = 1000000000;  // the performance counter counts nanoseconds

// The performance counter (nanoseconds, the manual clock's when set), whatever the hook that
// makes it unavailable to the system says.
int64_t CounterNow();
// Returns once QueryPerformanceCounter has reached `count` (nanoseconds), or sooner when a signal
// is handled meanwhile; on the manual clock it moves the clock there instead of waiting.
void WaitForCounter(int64_t count);

}  // namespace platform::kernel
