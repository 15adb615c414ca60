#pragma once
// The application timer: the program's one clock, in seconds, driven by commands. It uses the
// performance counter when the system has one, the millisecond time otherwise.
#include <cstdint>

#include "platform/winbase.h"

enum class TimerCommand : int32_t {
    Reset = 0,
    Start = 1,
    Stop = 2,
    Advance = 3,
    GetAbsoluteTime = 4,
    GetAppTime = 5,
    GetElapsedTime = 6,
};

// The readings one path keeps: ticks on the counter path, seconds on the fallback path.
template <typename Time>
struct TimerTimes {
    Time baseTime{};
    Time stopTime{};
    Time lastElapsedTime{};
};

// State kept from call to call. The timer begins stopped, with no stop reading.
struct TimerState {
    bool initialised = false;
    bool usesCounter = false;
    int32_t stopped = 1;
    int64_t frequency = 0;  // counter ticks per second
    TimerTimes<int64_t> counter;
    TimerTimes<double> fallback;
    // The millisecond time carried on past its 32-bit wrap.
    bool millisecondsRead = false;
    DWORD lastMilliseconds = 0;
    uint64_t milliseconds = 0;
};

// Reset, Start, Stop and Advance return 0; GetAbsoluteTime, GetAppTime and GetElapsedTime
// return seconds; any other command returns -1 and changes nothing. The seconds are a double:
// since system start they outgrow a float's precision (to 2 s at 200 days).
double QueryTimer(TimerCommand command);

// One call on a given state; QueryTimer(command) runs it on the process's one state.
double QueryTimer(TimerState& state, TimerCommand command);
