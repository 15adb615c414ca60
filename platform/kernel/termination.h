#pragma once
// SIGTERM and SIGINT. Caught from the program's start, they end it at once with 0 while it has no
// window, as there is nothing to close; from its first window on, each leaves a request that the
// message queue turns into the main window's close. A file being replaced is finished first.
namespace platform::kernel {

// At the program's start.
void CatchTermination();
// At the first window (catching the signals now if the start did not).
void DeferTermination();
// True once for the requests left since the last call.
bool TakeTerminationRequest();

// While one is held, a signal that would end the program at once ends it when the last one goes.
class TerminationHold {
public:
    TerminationHold();
    ~TerminationHold();
    TerminationHold(const TerminationHold&) = delete;
    TerminationHold& operator=(const TerminationHold&) = delete;
};

}  // namespace platform::kernel
