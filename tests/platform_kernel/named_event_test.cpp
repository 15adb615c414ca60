/*
 * Tests the single-instance guard behind named CreateEventA across processes. A name maps to a
 * lock file oceliva-event-<name> in $XDG_RUNTIME_DIR, or, when that is unset or unsound, in a
 * folder oceliva-<euid> under the shared temporary folder set through SetSharedTempFolder.
 * Creating a name held by a live process, this one or another, still returns a handle but reports
 * ERROR_ALREADY_EXISTS; once the holder dies the name is free. A fallback folder that is not the
 * user's own private folder, or a link at the lock file, is refused with ERROR_ACCESS_DENIED and
 * left as found.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/testing/kernel.h"
#include "platform/winbase.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The event files go to a private folder of the test's own; the shared temporary folder where the
// user's fallback folder is made is one of the test's own too (sticky and open to all, as /tmp is).
class NamedEventTest : public ::testing::Test {
protected:
    // The runtime folder is made owner-only and the shared one open to all with the sticky bit,
    // like /tmp; the event name carries the pid and test name, so parallel runs and separate tests
    // never share a lock.
    void SetUp() override {
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(shared);
        fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        platform::testing::SetSharedTempFolder(shared.c_str());
        name = "kernelevent";
        name.append(std::to_string(getpid())).append(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // Drops the shared temporary folder override.
    void TearDown() override { platform::testing::SetSharedTempFolder(nullptr); }

    fs::path LockFile(const fs::path& folder) const { return folder / ("oceliva-event-" + name); }

    ScratchFolder scratch{"events"};
    const fs::path runtime = scratch.path() / "runtime";
    const fs::path shared = scratch.path() / "tmp";
    // Where the fallback is expected: one folder per effective user id inside the shared folder.
    const fs::path fallback = shared / ("oceliva-" + std::to_string(geteuid()));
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
        // pause keeps the child, and so its hold on the name, alive until it is killed.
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
    // The handle is still returned; only the last error tells that the name is taken.
    EXPECT_NE(CreateEventA(nullptr, FALSE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    // Kill and reap, so the first holder is surely gone before the name is tried again.
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    EXPECT_NE(CreateEventA(nullptr, FALSE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

    // Now this process holds it, for its whole life.
    pid_t second = fork();
    // The forked child reports through its exit status, since a failed expectation there would not
    // reach this process's results.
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
    // Unnamed events never collide, even when created twice.
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(CreateEventA(nullptr, FALSE, FALSE, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    }
}

TEST_F(NamedEventTest, AnUnsoundRuntimeFolderGivesWayToAPrivateFolderInTmp) {
    const fs::path open = scratch.path() / "open";
    const fs::path file = scratch.path() / "file";
    const fs::path link = scratch.path() / "link";
    const struct {
        const char* what;
        std::string value;
        fs::path unused;  // where no lock file may appear
    } cases[] = {
        {"relative", "runtime", "runtime"},
        {"open to others", open.string(), open},
        {"a file", file.string(), file},
        {"a link to a private folder", link.string(), runtime},
        {"empty", "", {}},
    };
    // "open" gets read and search for group and others, which the code treats as unsound.
    fs::create_directories(open);
    fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    std::ofstream(file) << "x";
    fs::create_directory_symlink(runtime, link);
    // With umask 022 a folder made with mode 0777 would come out 0755, so the 0700 checked below
    // must be set on purpose.
    const mode_t mask = umask(022);
    for (const auto& c : cases) {
        // Removed each time so each case has to make the fallback folder and lock file itself.
        fs::remove_all(fallback);
        setenv("XDG_RUNTIME_DIR", c.value.c_str(), 1);
        EXPECT_NE(CreateEventA(nullptr, FALSE, FALSE, name.c_str()), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << c.what;
        // Each unsound value falls back: the lock appears in the fallback, and not in the path
        // named by the variable or, for the link, its target.
        EXPECT_TRUE(fs::is_regular_file(LockFile(fallback))) << c.what;
        if (!c.unused.empty()) {
            EXPECT_FALSE(fs::exists(LockFile(c.unused))) << c.what;
        }
        struct stat st;
        ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << c.what;
    }
    umask(mask);
    // Unset, it is the same folder: the last case's lock is found held.
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_NE(CreateEventA(nullptr, FALSE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

// Whatever stands at the fallback folder's name, if it is not the user's own private folder the
// event is refused with a line on stderr, and is never reported as held by another copy.
TEST_F(NamedEventTest, AForeignOrOpenFolderInTmpIsRefusedAndLeftAlone) {
    // Unset, so the fallback folder is the only place the lock can go.
    unsetenv("XDG_RUNTIME_DIR");
    const fs::path mine = scratch.path() / "mine";
    fs::create_directories(mine);
    fs::permissions(mine, fs::perms::owner_all, fs::perm_options::replace);
    const struct {
        const char* what;
        std::function<void()> plant;
        bool needsRoot;
    } cases[] = {
        {"a file", [&] { std::ofstream(fallback) << "planted"; }, false},
        {"a link to a private folder", [&] { fs::create_directory_symlink(mine, fallback); }, false},
        {"a folder open to others",
         [&] {
             fs::create_directory(fallback);
             fs::permissions(fallback, fs::perms::all, fs::perm_options::replace);
         },
         false},
        {"another user's folder holding the lock",
         [&] {
             fs::create_directory(fallback);
             fs::permissions(fallback, fs::perms::all, fs::perm_options::replace);
             std::ofstream(LockFile(fallback)) << "";
             ASSERT_EQ(chown(fallback.c_str(), 65534, 65534), 0);
             ASSERT_EQ(chown(LockFile(fallback).c_str(), 65534, 65534), 0);
         },
         true},
    };
    for (const auto& c : cases) {
        // Making a file of another owner needs root, so that case is skipped otherwise.
        if (c.needsRoot && geteuid() != 0) continue;  // only root can make a file of another owner
        fs::remove_all(fallback);
        c.plant();
        struct stat before;
        ASSERT_EQ(lstat(fallback.c_str(), &before), 0);
        // Where a lock file was planted, it is locked here; a guard that used it would report
        // ERROR_ALREADY_EXISTS, but ERROR_ACCESS_DENIED is expected.
        const int holder = open(LockFile(fallback).c_str(), O_RDONLY);
        if (holder >= 0) {
            ASSERT_EQ(flock(holder, LOCK_EX), 0);
        }

        ::testing::internal::CaptureStderr();
        SetLastError(0);
        EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, name.c_str()), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << c.what;
        // The stderr line must name the folder and say the program goes on without the guard.
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(fallback.string() + " is not a private folder"), std::string::npos) << said;
        EXPECT_NE(said.find("without the single-instance guard"), std::string::npos) << said;

        struct stat after;
        ASSERT_EQ(lstat(fallback.c_str(), &after), 0);
        // Mode and owner unchanged show the planted thing was left alone; no lock in "mine" shows
        // the link was not followed.
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.what;
        EXPECT_FALSE(fs::exists(LockFile(mine))) << c.what;
        if (holder >= 0) close(holder);
    }
}

TEST_F(NamedEventTest, ALinkAtTheLockFileIsNotFollowed) {
    const fs::path target = scratch.path() / "target";
    // The link points at a path that does not exist, so any file created through it would show up
    // at target.
    fs::create_symlink(target, LockFile(runtime));
    EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_symlink(LockFile(runtime)));
}

}  // namespace
