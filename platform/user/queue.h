#pragma once
// The thread's message queue: posted messages, input, timers, and the paint/timer generation.
#include <functional>

#include "user/input.h"
#include "user/window.h"

namespace platform::user {

// Queues an input message (mouse, keyboard) after the ones already waiting; a mouse message
// keeps the event it was made from.
void PostInput(const MSG& msg, MouseEvent mouse = {});
// Drops everything queued for a window that is going away.
void ForgetWindow(Window* w);
DWORD Now();  // milliseconds, the clock of message times and timers

// Runs a modal loop until `done` is true or WM_QUIT arrives (the quit is posted again for the
// outer loop). Every window's messages keep being dispatched. `idle` runs when the queue is empty.
void RunModalLoop(const std::function<bool()>& done, const std::function<void()>& idle = {});
// Processes every message that is waiting, without blocking.
void DrainQueue();

}  // namespace platform::user
