/*
 * Tests the clock layer: the performance counter, GetTickCount and timeGetTime all read one
 * counter, which a manual clock set through the testing hooks can replace. The millisecond
 * readings are the counter divided down and cut to 32 bits, so they wrap. A wait for the counter
 * ends early when a signal arrives, and idle thread priority becomes the SCHED_IDLE policy. The
 * fixture's TearDown puts back the real clock and an available counter, so a test that changes
 * either does not reach the next one.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "kernel/clock.h"
#include "platform/testing/kernel.h"

namespace {

// Counter ticks per millisecond, given the frequency of 1000000000 per second checked below.
constexpr int64_t kMillisecond = 1000000;

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override {
        platform::testing::UseRealClock();
        platform::testing::SetPerformanceCounterAvailable(true);
    }
};

TEST_F(ClockTest, AllClocksShareTheCounterAndTheMillisecondCountsWrap) {
    // (2^32 + 5) milliseconds plus 123 ticks: divided by kMillisecond that is 2^32 + 5, and cut to
    // 32 bits it reads 5 in both millisecond counts.
    const int64_t start = ((int64_t{1} << 32) + 5) * kMillisecond + 123;
    platform::testing::UseManualClock(start);
    LARGE_INTEGER frequency{}, count{};
    EXPECT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1000000000);
    EXPECT_TRUE(QueryPerformanceCounter(&count));
    EXPECT_EQ(count.QuadPart, start);
    EXPECT_EQ(GetTickCount(), 5u);
    EXPECT_EQ(timeGetTime(), 5u);

    // Sleep passes manual time instead of waiting.
    Sleep(2000);
    // The manual clock moved by 2000 ms, so 5 becomes 2005; one more millisecond below gives 2006.
    EXPECT_EQ(timeGetTime(), 2005u);
    platform::testing::AdvanceManualClock(kMillisecond);
    EXPECT_EQ(GetTickCount(), 2006u);
}

TEST_F(ClockTest, AnUnavailableCounterReportsFailure) {
    platform::testing::SetPerformanceCounterAvailable(false);
    LARGE_INTEGER frequency{}, count{};
    // Both start at 99, so the zeros checked below prove the failing calls wrote them.
    frequency.QuadPart = count.QuadPart = 99;
    EXPECT_FALSE(QueryPerformanceFrequency(&frequency));
    EXPECT_FALSE(QueryPerformanceCounter(&count));
    EXPECT_EQ(frequency.QuadPart, 0);
    EXPECT_EQ(count.QuadPart, 0);
}

TEST_F(ClockTest, TheRealMillisecondTimeIsTheCounterInMilliseconds) {
    LARGE_INTEGER before{}, after{};
    QueryPerformanceCounter(&before);
    DWORD ticks = GetTickCount();
    QueryPerformanceCounter(&after);
    EXPECT_LE(before.QuadPart, after.QuadPart);
    // The tick count is read between the two counter reads, so it must lie between their
    // millisecond values.
    EXPECT_GE(ticks, static_cast<DWORD>(before.QuadPart / kMillisecond));
    EXPECT_LE(ticks, static_cast<DWORD>(after.QuadPart / kMillisecond));
}

// A paced present waits for the counter: a SIGTERM meanwhile must get the program to its end.
TEST_F(ClockTest, ASignalEndsAWaitForTheCounter) {
    struct sigaction handler {}, previous {};
    // A no-op handler keeps SIGUSR1 from ending the process while still breaking into the wait.
    handler.sa_handler = [](int) {};
    sigemptyset(&handler.sa_mask);
    sigaction(SIGUSR1, &handler, &previous);
    std::atomic<bool> waited{false};
    const pthread_t waiter = pthread_self();
    // Again and again, in case the first comes before the wait has begun.
    std::thread signaller([&] {
        while (!waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!waited) pthread_kill(waiter, SIGUSR1);
        }
    });
    const int64_t start = platform::kernel::CounterNow();
    // The target is 120 seconds away; the check below needs the wait to end within 60, which only
    // the signal can cause.
    platform::kernel::WaitForCounter(start + 120 * platform::kernel::kTicksPerSecond);
    waited = true;
    signaller.join();
    EXPECT_LT(platform::kernel::CounterNow() - start, 60 * platform::kernel::kTicksPerSecond);
    sigaction(SIGUSR1, &previous, nullptr);
}

TEST(ThreadTest, IdlePriorityRunsTheThreadOnlyWhenNothingElseWantsTheProcessor) {
    int policy = -1;
    std::thread worker([&] {
        // The priority is set on a worker thread so the test thread keeps its own policy; policy
        // is read after join.
        EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE));
        policy = sched_getscheduler(0);
    });
    worker.join();
    EXPECT_EQ(policy, SCHED_IDLE);
}

}  // namespace
