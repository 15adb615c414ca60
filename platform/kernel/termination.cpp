#include "kernel/termination.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace platform::kernel {
namespace {

constexpr int kEnding = -1;
// The holds, or kEnding once a signal ends the program: no hold begins after that.
std::atomic<int> g_holds{0};
std::atomic<bool> g_deferred{false};
std::atomic<bool> g_requested{false};
bool g_caught = false;

// Any thread may run it (the signal may come to one of the GL driver's).
void EndUnlessHeld() {
    int free = 0;
    if (!g_deferred && g_holds.compare_exchange_strong(free, kEnding)) _exit(0);
}

void OnSignal(int) {
    g_requested = true;
    EndUnlessHeld();
}

}  // namespace

void CatchTermination() {
    if (g_caught) return;
    g_caught = true;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    // The libraries that start before the first window (SDL's, D-Bus's) read and wait on their own.
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

void DeferTermination() {
    g_deferred = true;
    CatchTermination();
}

bool TakeTerminationRequest() { return g_requested.exchange(false); }

TerminationHold::TerminationHold() {
    for (int holds = g_holds.load();;) {
        if (holds == kEnding)
            pause();  // another thread is ending the program
        else if (g_holds.compare_exchange_weak(holds, holds + 1))
            return;
    }
}

TerminationHold::~TerminationHold() {
    g_holds.fetch_sub(1);
    if (g_requested) EndUnlessHeld();
}

}  // namespace platform::kernel
