#include "host/query_timer.h"

namespace {

// Advance moves the timer on by a tenth of a second.
constexpr float kAdvanceSeconds = 0.1f;

bool KnownCommand(TimerCommand command) {
    return command >= TimerCommand::Reset && command <= TimerCommand::GetElapsedTime;
}

// A reading command uses the stop reading while there is one; Start and GetAbsoluteTime always
// read the clock.
bool UsesStopReading(TimerCommand command) {
    return command != TimerCommand::Start && command != TimerCommand::GetAbsoluteTime;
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

float CounterCommand(TimerState& state, TimerCommand command) {
    int64_t now;
    if (state.stopTime != 0 && UsesStopReading(command)) {
        now = state.stopTime;
    } else {
        LARGE_INTEGER reading;
        QueryPerformanceCounter(&reading);
        now = reading.QuadPart;
    }
    auto seconds = [&](int64_t ticks) {
        return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(state.frequency));
    };

    switch (command) {
        case TimerCommand::Reset:
            state.baseTime = now;
            state.lastElapsedTime = now;
            state.stopTime = 0;
            state.stopped = 0;
            return 0.0f;
        case TimerCommand::Start:
            if (state.stopped) state.baseTime += now - state.stopTime;
            state.stopTime = 0;
            state.stopped = 0;
            state.lastElapsedTime = now;
            return 0.0f;
        case TimerCommand::Stop:
            if (!state.stopped) {
                state.stopTime = now;
                state.lastElapsedTime = now;
                state.stopped = 1;
            }
            return 0.0f;
        case TimerCommand::Advance:
            // A running timer keeps running, a tenth of a second further on.
            if (state.stopped)
                state.stopTime += state.frequency / 10;
            else
                state.baseTime -= state.frequency / 10;
            return 0.0f;
        case TimerCommand::GetAbsoluteTime:
            return seconds(now);
        case TimerCommand::GetAppTime:
            return seconds(now - state.baseTime);
        case TimerCommand::GetElapsedTime: {
            int64_t elapsed = now - state.lastElapsedTime;
            state.lastElapsedTime = now;
            return seconds(elapsed);
        }
    }
    return -1.0f;
}

float FallbackCommand(TimerState& state, TimerCommand command) {
    double now = state.fallbackStopTime != 0.0 && UsesStopReading(command) ? state.fallbackStopTime
                                                                           : FallbackClock(state);

    switch (command) {
        case TimerCommand::Reset:
            state.fallbackBaseTime = now;
            state.fallbackLastElapsedTime = now;
            state.fallbackStopTime = 0.0;
            state.stopped = 0;
            return 0.0f;
        case TimerCommand::Start:
            if (state.stopped) state.fallbackBaseTime += now - state.fallbackStopTime;
            state.fallbackStopTime = 0.0;
            state.stopped = 0;
            state.fallbackLastElapsedTime = now;
            return 0.0f;
        case TimerCommand::Stop:
            if (!state.stopped) {
                state.fallbackStopTime = now;
                state.fallbackLastElapsedTime = now;
                state.stopped = 1;
            }
            return 0.0f;
        case TimerCommand::Advance:
            if (state.stopped)
                state.fallbackStopTime += kAdvanceSeconds;
            else
                state.fallbackBaseTime -= kAdvanceSeconds;
            return 0.0f;
        case TimerCommand::GetAbsoluteTime:
            return static_cast<float>(now);
        case TimerCommand::GetAppTime:
            return static_cast<float>(now - state.fallbackBaseTime);
        case TimerCommand::GetElapsedTime: {
            double elapsed = now - state.fallbackLastElapsedTime;
            state.fallbackLastElapsedTime = now;
            return static_cast<float>(elapsed);
        }
    }
    return -1.0f;
}

}  // namespace

float QueryTimer(TimerState& state, TimerCommand command) {
    if (!state.initialised) {
        state.initialised = true;
        LARGE_INTEGER frequency;
        state.usesCounter = QueryPerformanceFrequency(&frequency) != FALSE;
        state.frequency = frequency.QuadPart;
    }
    if (!KnownCommand(command)) return -1.0f;
    return state.usesCounter ? CounterCommand(state, command) : FallbackCommand(state, command);
}

float QueryTimer(TimerCommand command) {
    static TimerState state;
    return QueryTimer(state, command);
}
