#include "host/query_timer.h"

namespace {

// Advance moves the timer on by a tenth of a second: frequency / 10 ticks on the counter path,
// the single-precision 0.1 on the fallback path.
constexpr float kAdvanceSeconds = 0.1f;

bool KnownCommand(TimerCommand command) {
    return command >= TimerCommand::Reset && command <= TimerCommand::GetElapsedTime;
}

// timeGetTime in seconds. Its 32-bit count wraps after 49.7 days; adding each step modulo 2^32
// keeps the time going forward across the wrap.
double FallbackClock(TimerState& state) {
    DWORD reading = timeGetTime();
    if (!state.millisecondsRead) {
        state.milliseconds = reading;
        state.millisecondsRead = true;
    } else {
        state.milliseconds += static_cast<DWORD>(reading - state.lastMilliseconds);
    }
    state.lastMilliseconds = reading;
    return static_cast<double>(state.milliseconds) * 0.001;
}

int64_t CounterClock() {
    LARGE_INTEGER reading;
    QueryPerformanceCounter(&reading);
    return reading.QuadPart;
}

// One command on one path: `readClock` gives the clock reading, `tenth` is a tenth of a second
// and `seconds` turns a time of the path into seconds.
template <typename Time, typename ReadClock, typename Seconds>
double RunCommand(int32_t& stopped, TimerTimes<Time>& t, TimerCommand command, Time tenth, ReadClock readClock,
                  Seconds seconds) {
    // While there is a stop reading, every command but Start and GetAbsoluteTime uses it.
    bool useStopReading =
        t.stopTime != Time{} && command != TimerCommand::Start && command != TimerCommand::GetAbsoluteTime;
    Time now = useStopReading ? t.stopTime : readClock();

    switch (command) {
        case TimerCommand::Reset:
            t.baseTime = now;
            t.lastElapsedTime = now;
            t.stopTime = Time{};
            stopped = 0;
            return 0.0;
        case TimerCommand::Start:
            if (stopped) t.baseTime += now - t.stopTime;
            t.stopTime = Time{};
            stopped = 0;
            t.lastElapsedTime = now;
            return 0.0;
        case TimerCommand::Stop:
            if (!stopped) {
                t.stopTime = now;
                t.lastElapsedTime = now;
                stopped = 1;
            }
            return 0.0;
        case TimerCommand::Advance:
            // A running timer keeps running, a tenth of a second further on.
            if (stopped)
                t.stopTime += tenth;
            else
                t.baseTime -= tenth;
            return 0.0;
        case TimerCommand::GetAbsoluteTime:
            return seconds(now);
        case TimerCommand::GetAppTime:
            return seconds(now - t.baseTime);
        case TimerCommand::GetElapsedTime: {
            Time elapsed = now - t.lastElapsedTime;
            t.lastElapsedTime = now;
            return seconds(elapsed);
        }
    }
    return -1.0;
}

}  // namespace

double QueryTimer(TimerState& state, TimerCommand command) {
    if (!state.initialised) {
        state.initialised = true;
        LARGE_INTEGER frequency;
        state.usesCounter = QueryPerformanceFrequency(&frequency) != FALSE;
        state.frequency = frequency.QuadPart;
    }
    if (!KnownCommand(command)) return -1.0;
    if (state.usesCounter) {
        return RunCommand(state.stopped, state.counter, command, state.frequency / 10, CounterClock, [&](int64_t ticks) {
            return static_cast<double>(ticks) / static_cast<double>(state.frequency);
        });
    }
    return RunCommand(
        state.stopped, state.fallback, command, static_cast<double>(kAdvanceSeconds), [&] { return FallbackClock(state); },
        [](double seconds) { return seconds; });
}

double QueryTimer(TimerCommand command) {
    static TimerState state;
    return QueryTimer(state, command);
}
