/*
 * Take opens the lock file and takes write record locks on two one-byte ranges, byte 0 then byte
 * 1, polling every 2 ms against a single deadline. It then lets byte 0 go, and byte 1 stays held
 * through fd_ until the destructor closes it. Failures leave their reason in `error`.
 */
#include "registry/write_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace platform::registry {

namespace {

// Byte 0 is the turn and byte 1 the lock.
constexpr off_t kTurn = 0;
constexpr off_t kLock = 1;
constexpr std::chrono::milliseconds kPoll{2};

// 1 taken, 0 held elsewhere, -1 failed.
int TryByte(int fd, off_t byte, short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    // F_OFD_SETLK never waits, and its locks belong to the open file description, so two
    // WriteLocks in one process also exclude each other.
    if (fcntl(fd, F_OFD_SETLK, &range) == 0) return 1;
    return errno == EAGAIN || errno == EACCES ? 0 : -1;
}

}  // namespace

WriteLock::~WriteLock() {
    if (fd_ >= 0) close(fd_);
}

bool WriteLock::Take(const std::string& lockFile, std::chrono::milliseconds patience, std::string* error) {
    fd_ = open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        *error = std::string("cannot open the lock file ").append(lockFile).append(": ").append(std::strerror(errno));
        return false;
    }
    // One deadline covers both bytes, so time spent waiting for the turn comes off the wait for
    // the lock.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (off_t byte : {kTurn, kLock}) {
        int taken;
        while ((taken = TryByte(fd_, byte, F_WRLCK)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kPoll);
        if (taken < 0) {
            *error = std::string("cannot lock ").append(lockFile).append(": ").append(std::strerror(errno));
            return false;
        }
        if (taken == 0) {
            *error = std::string("another writer held ").append(lockFile).append(" for ") +
                     std::to_string(patience.count() / 1000) + " s";
            return false;
        }
    }
    // Only the turn is dropped here; the lock on byte 1 lasts until fd_ is closed.
    TryByte(fd_, kTurn, F_UNLCK);
    return true;
}

}  // namespace platform::registry
