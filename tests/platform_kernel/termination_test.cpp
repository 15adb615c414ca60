// SIGTERM and SIGINT, each case in a process of its own: the end at once of a program with no
// window yet (not in the middle of a file's replacement), and the request left from the first
// window on.
#include "kernel/termination.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {

using platform::kernel::CatchTermination;
using platform::kernel::DeferTermination;
using platform::kernel::TakeTerminationRequest;
using platform::kernel::TerminationHold;

TEST(TerminationDeathTest, WithNoWindowASignalEndsTheProgramWithZeroOnceNothingHoldsIt) {
    for (int signal : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                CatchTermination();
                std::raise(signal);
                _exit(3);
            },
            ::testing::ExitedWithCode(0), "")
            << sigabbrev_np(signal);
    }
    EXPECT_EXIT(
        {
            CatchTermination();
            {
                TerminationHold outer;
                {
                    TerminationHold inner;
                    std::raise(SIGTERM);
                }
                std::fputs("the outer hold still stands\n", stderr);
            }
            _exit(3);
        },
        ::testing::ExitedWithCode(0), "the outer hold still stands");
}

TEST(TerminationDeathTest, FromTheFirstWindowOnASignalLeavesOneRequest) {
    EXPECT_EXIT(
        {
            CatchTermination();
            DeferTermination();
            std::raise(SIGTERM);
            {
                TerminationHold hold;
                std::raise(SIGINT);
            }
            const bool first = TakeTerminationRequest();
            const bool second = TakeTerminationRequest();
            std::fprintf(stderr, "requests: %d %d\n", first, second);
            _exit(3);
        },
        ::testing::ExitedWithCode(3), "requests: 1 0");
}

}  // namespace
