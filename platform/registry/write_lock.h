#pragma once
// The right to replace a settings file, taken in turn: a writer first takes the turn, then the
// lock, then hands the turn on, so one that writes again and again cannot keep another waiting.
// Both are record locks on the lock file, opened without following a link. A writer waits a
// few seconds at most: one that was stopped while holding the lock holds up nobody for good.
#include <chrono>
#include <string>

namespace platform::registry {

class WriteLock {
public:
    WriteLock() = default;
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    // false, with the reason, when the lock file cannot be opened or the lock is still held
    // elsewhere after `patience`.
    bool Take(const std::string& lockFile, std::chrono::milliseconds patience, std::string* error);

private:
    int fd_ = -1;
};

}  // namespace platform::registry
