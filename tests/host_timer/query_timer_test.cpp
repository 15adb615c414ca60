/*
 * Tests QueryTimer, which answers start, stop, reset, advance and time commands over a TimerState.
 * Every timing check runs twice through a parameter, once with the performance counter reported
 * available and once without, both on a manual clock. SetUp fixes the clock and the counter's
 * availability before any QueryTimer call, because the path is chosen on the first call and then
 * kept. QueryTimerPathTest covers what only one path shows: exact counter ticks, the fallback
 * staying chosen, the millisecond wrap, and the overload that keeps state for the whole process.
 */
#include "host/query_timer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/testing/kernel.h"

namespace {

// The manual clock counts nanoseconds; the counter path's stopTime is in the same ticks, as the
// exact check below relies on.
constexpr int64_t kSecond = 1000000000;  // manual clock ticks (ns)
constexpr int64_t kMillisecond = 1000000;
// Results are floats, so near comparisons allow 1e-4 s.
constexpr double kTolerance = 1e-4;

enum class Path { Counter, Fallback };

// Each test runs on a fresh timer state and a manual clock, 100 s after system start.
class QueryTimerTest : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override {
        platform::testing::UseManualClock(100 * kSecond);
        // Must come before the first QueryTimer call, since the path is fixed by that call.
        platform::testing::SetPerformanceCounterAvailable(GetParam() == Path::Counter);
    }
    // Restores the counter and the real clock for any test that follows.
    void TearDown() override {
        platform::testing::SetPerformanceCounterAvailable(true);
        platform::testing::UseRealClock();
    }
    double Query(TimerCommand command) { return QueryTimer(state, command); }
    // Seconds become nanosecond ticks: 0.25 gives 250000000.
    static void Wait(double seconds) { platform::testing::AdvanceManualClock(static_cast<int64_t>(seconds * kSecond)); }

    TimerState state;
};

// With no Start yet, all three times read the clock's 100 s since system start.
TEST_P(QueryTimerTest, BeforeTheFirstStartTimesCountFromSystemStart) {
    EXPECT_NEAR(Query(TimerCommand::GetAppTime), 100.0, kTolerance);
    EXPECT_NEAR(Query(TimerCommand::GetElapsedTime), 100.0, kTolerance);
    EXPECT_NEAR(Query(TimerCommand::GetAbsoluteTime), 100.0, kTolerance);
}

// Start and Stop return 0. App time runs 2 s, stays at 2 through the 3 stopped seconds, and
// reaches 2.5 half a second after the restart.
TEST_P(QueryTimerTest, StopFreezesTheTimeAndStartGoesOnFromThere) {
    EXPECT_EQ(Query(TimerCommand::Start), 0.0f);
    EXPECT_NEAR(Query(TimerCommand::GetAppTime), 0.0, kTolerance);
    Wait(2);
    EXPECT_EQ(Query(TimerCommand::Stop), 0.0f);
    Wait(3);
    EXPECT_NEAR(Query(TimerCommand::GetAppTime), 2.0, kTolerance);
    EXPECT_NEAR(Query(TimerCommand::GetElapsedTime), 0.0, kTolerance);
    Query(TimerCommand::Start);
    EXPECT_NEAR(Query(TimerCommand::GetAppTime), 2.0, kTolerance);
    Wait(0.5);
    // The first elapsed time after the Start counts from the Start only.
    EXPECT_NEAR(Query(TimerCommand::GetElapsedTime), 0.5, kTolerance);
    EXPECT_NEAR(Query(TimerCommand::GetAppTime), 2.5, kTolerance);
}

// If the second Stop were taken, app time would read 2, not 1.
TEST_P(QueryTimerTest, ASecondStopKeepsTheFirstStopTime) {
    Query(TimerCommand::Start);
    Wait(1);
    Query(TimerCommand::Stop);
    Wait(1);
    Query(TimerCommand::Stop);
    Wait(1);
    Query(TimerCommand::Start);
    EXPECT_NEAR(Query(TimerCommand::GetAppTime), 1.0, kTolerance);
}

// App time keeps its 1 s; only the elapsed time starts again from 0.
TEST_P(QueryTimerTest, StartOnARunningTimerOnlyRestartsTheElapsedTime) {
    Query(TimerCommand::Start);
    Wait(1);
    Query(TimerCommand::Start);
    EXPECT_NEAR(Query(TimerCommand::GetAppTime), 1.0, kTolerance);
    EXPECT_NEAR(Query(TimerCommand::GetElapsedTime), 0.0, kTolerance);
}

// Each GetElapsedTime counts from the previous one, so an immediate second call reads 0.
TEST_P(QueryTimerTest, ElapsedTimeTwiceAtOnceGivesZeroTheSecondTime) {
    Query(TimerCommand::Start);
    Wait(0.25);
    EXPECT_NEAR(Query(TimerCommand::GetElapsedTime), 0.25, kTolerance);
    EXPECT_EQ(Query(TimerCommand::GetElapsedTime), 0.0f);
}

// Absolute time ignores Stop: 100 s at start plus 5 s gives 105.
TEST_P(QueryTimerTest, AbsoluteTimeReadsTheClockWhileStopped) {
    Query(TimerCommand::Start);
    Query(TimerCommand::Stop);
    Wait(5);
    EXPECT_NEAR(Query(TimerCommand::GetAbsoluteTime), 105.0, kTolerance);
}

// Reset returns 0; one second later both app and elapsed time read 1, so elapsed also counts from
// the Reset.
TEST_P(QueryTimerTest, ResetRestartsTheAppTime) {
    Query(TimerCommand::Start);
    Wait(1);
    EXPECT_EQ(Query(TimerCommand::Reset), 0.0f);
    EXPECT_NEAR(Query(TimerCommand::GetAppTime), 0.0, kTolerance);
    Wait(1);
    EXPECT_NEAR(Query(TimerCommand::GetAppTime), 1.0, kTolerance);
    EXPECT_NEAR(Query(TimerCommand::GetElapsedTime), 1.0, kTolerance);
}

// Each Advance adds 0.1 s to the frozen time: 1.0 + 3 × 0.1 = 1.3, which waiting does not change.
TEST_P(QueryTimerTest, AdvanceWhileStoppedMovesTheStopTimeOnByTenths) {
    Query(TimerCommand::Start);
    Wait(1);
    Query(TimerCommand::Stop);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Query(TimerCommand::Advance), 0.0f);
    EXPECT_NEAR(Query(TimerCommand::GetAppTime), 1.3, kTolerance);
    Wait(1);
    EXPECT_NEAR(Query(TimerCommand::GetAppTime), 1.3, kTolerance);
}

// Advance adds 0.1 s while running: 1.1, then 2.1 a second later. Elapsed reads 2.0, the two
// waited seconds, without the 0.1 jump.
TEST_P(QueryTimerTest, AdvanceOnARunningTimerKeepsItRunning) {
    Query(TimerCommand::Start);
    Wait(1);
    Query(TimerCommand::Advance);
    EXPECT_NEAR(Query(TimerCommand::GetAppTime), 1.1, kTolerance);
    Wait(1);
    EXPECT_NEAR(Query(TimerCommand::GetAppTime), 2.1, kTolerance);
    EXPECT_NEAR(Query(TimerCommand::GetElapsedTime), 2.0, kTolerance);
    Query(TimerCommand::Stop);
    Wait(1);
    EXPECT_NEAR(Query(TimerCommand::GetAppTime), 2.1, kTolerance);
}

// The twin gets the same Start and Stop at the same clock readings; equal results afterwards show
// that commands 7 and -1, which return -1, changed nothing.
TEST_P(QueryTimerTest, UnknownCommandsGiveMinusOneAndChangeNothing) {
    TimerState twin;
    QueryTimer(twin, TimerCommand::Start);
    Query(TimerCommand::Start);
    Wait(1);
    Query(TimerCommand::Stop);
    QueryTimer(twin, TimerCommand::Stop);
    for (int32_t command : {7, -1})
        EXPECT_EQ(Query(static_cast<TimerCommand>(command)), -1.0f) << command;
    Wait(1);
    Query(TimerCommand::Start);
    QueryTimer(twin, TimerCommand::Start);
    // Exact equality holds because both states read identical clock values.
    EXPECT_EQ(Query(TimerCommand::GetAppTime), QueryTimer(twin, TimerCommand::GetAppTime));
    EXPECT_EQ(Query(TimerCommand::GetElapsedTime), QueryTimer(twin, TimerCommand::GetElapsedTime));
}

// The name generator suffixes each test with Counter or Fallback.
INSTANTIATE_TEST_SUITE_P(BothPaths, QueryTimerTest, ::testing::Values(Path::Counter, Path::Fallback),
                         [](const auto& info) { return info.param == Path::Counter ? "Counter" : "Fallback"; });

class QueryTimerPathTest : public ::testing::Test {
protected:
    void TearDown() override {
        platform::testing::SetPerformanceCounterAvailable(true);
        platform::testing::UseRealClock();
    }
    TimerState state;
};

// Stopped at 8 s of ticks, three Advances add kSecond / 10 each: 8e9 + 3e8 exactly, and app time
// is exactly 1.3.
TEST_F(QueryTimerPathTest, CounterAdvanceAddsExactlyATenthOfTheFrequency) {
    platform::testing::UseManualClock(7 * kSecond);
    QueryTimer(state, TimerCommand::Start);
    platform::testing::AdvanceManualClock(kSecond);
    QueryTimer(state, TimerCommand::Stop);
    for (int i = 0; i < 3; ++i) QueryTimer(state, TimerCommand::Advance);
    EXPECT_EQ(state.counter.stopTime, 8 * kSecond + 3 * (kSecond / 10));
    EXPECT_EQ(QueryTimer(state, TimerCommand::GetAppTime), 1.3);
}

// The counter becomes available after the first call, yet the fallback stays: 0.5 ms reads 0, and
// at 1.5 ms it reads 0.001, whole milliseconds only.
TEST_F(QueryTimerPathTest, FallbackChosenOnTheFirstCallStaysForTheRun) {
    platform::testing::UseManualClock(10 * kSecond);
    platform::testing::SetPerformanceCounterAvailable(false);
    QueryTimer(state, TimerCommand::Start);
    platform::testing::SetPerformanceCounterAvailable(true);
    // Half a millisecond is below what the millisecond time shows.
    platform::testing::AdvanceManualClock(kMillisecond / 2);
    EXPECT_EQ(QueryTimer(state, TimerCommand::GetElapsedTime), 0.0f);
    platform::testing::AdvanceManualClock(kMillisecond);
    EXPECT_NEAR(QueryTimer(state, TimerCommand::GetElapsedTime), 0.001, 1e-6);
}

// Starting 1000 ms before 2^32 ms and waiting 2000 ms crosses the wrap; both times must still read
// 2 s.
TEST_F(QueryTimerPathTest, FallbackTimeGoesOnAcrossTheMillisecondWrap) {
    const int64_t wrap = int64_t{1} << 32;  // milliseconds
    platform::testing::UseManualClock((wrap - 1000) * kMillisecond);
    platform::testing::SetPerformanceCounterAvailable(false);
    QueryTimer(state, TimerCommand::Start);
    platform::testing::AdvanceManualClock(2000 * kMillisecond);
    EXPECT_NEAR(QueryTimer(state, TimerCommand::GetElapsedTime), 2.0, 1e-3);
    EXPECT_NEAR(QueryTimer(state, TimerCommand::GetAppTime), 2.0, 1e-3);
    // The absolute time keeps counting from system start past 2^32 ms.
    EXPECT_GT(QueryTimer(state, TimerCommand::GetAbsoluteTime), static_cast<float>(wrap / 1000));
}

// The overload without a state argument keeps its own state between calls: Start, then 3 s later
// app time reads 3.
TEST_F(QueryTimerPathTest, TheProcessTimerKeepsItsStateFromCallToCall) {
    platform::testing::UseManualClock(50 * kSecond);
    QueryTimer(TimerCommand::Start);
    platform::testing::AdvanceManualClock(3 * kSecond);
    EXPECT_NEAR(QueryTimer(TimerCommand::GetAppTime), 3.0, kTolerance);
}

}  // namespace
