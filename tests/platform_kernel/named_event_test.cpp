#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/winbase.h"
#include "scratch_folder.h"

namespace {

// The event files go to a folder of the test's own.
class NamedEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_RUNTIME_DIR", scratch.path().c_str(), 1);
        name = "kernelevent";
        name.append(std::to_string(getpid())).append(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    ScratchFolder scratch{"events"};
    std::string name;
};

// A child process that creates the event, says so, and then waits to be killed.
pid_t HoldInChild(const std::string& name) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        CreateEventA(nullptr, FALSE, FALSE, name.c_str());
        char held = GetLastError() == ERROR_SUCCESS ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char held = 0;
    EXPECT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    close(ready[0]);
    return child;
}

TEST_F(NamedEventTest, ASecondLiveProcessFindsTheNameTakenUntilTheFirstDies) {
    pid_t first = HoldInChild(name);
    ASSERT_GT(first, 0);
    SetLastError(0);
    EXPECT_NE(CreateEventA(nullptr, FALSE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    EXPECT_NE(CreateEventA(nullptr, FALSE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

    // Now this process holds it, for its whole life.
    pid_t second = fork();
    if (second == 0) {
        CreateEventA(nullptr, FALSE, FALSE, name.c_str());
        _exit(GetLastError() == ERROR_ALREADY_EXISTS ? 0 : 1);
    }
    int status = -1;
    waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(NamedEventTest, NamesAreIndependentAndUnnamedEventsNeverCollide) {
    EXPECT_NE(CreateEventA(nullptr, FALSE, FALSE, (name + "a").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_NE(CreateEventA(nullptr, FALSE, FALSE, (name + "b").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_NE(CreateEventA(nullptr, FALSE, FALSE, (name + "a").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(CreateEventA(nullptr, FALSE, FALSE, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    }
}

}  // namespace
