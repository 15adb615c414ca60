// A named event is an exclusive lock on a file named after it, held until the process ends, so
// a second live process sees the name taken and a crashed one never blocks the next.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/winbase.h"

namespace {

struct Event {
    int lockFile = -1;  // held open (and locked) for the process's life
};

// Events live as long as the process, like the kernel objects they stand for (the system never
// closes its handle).
Event* NewEvent() {
    static std::deque<Event> events;
    return &events.emplace_back();
}

std::string LockPath(const char* name) {
    std::string file = "oceliva-event-";
    for (const char* c = name; *c; ++c) {
        bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '-' ||
                     *c == '_' || *c == '.';
        file += plain ? *c : '_';
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return std::string(runtime) + "/" + file;
    // /tmp is shared by every user: keep each user's names apart.
    return "/tmp/" + std::to_string(getuid()) + "-" + file;
}

}  // namespace

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCSTR name) {
    SetLastError(ERROR_SUCCESS);
    if (!name) return NewEvent();
    std::string path = LockPath(name);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool taken = errno == EWOULDBLOCK;
        close(fd);
        if (!taken) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        // Another live holder: the caller still gets a handle, as on Windows.
        SetLastError(ERROR_ALREADY_EXISTS);
        return NewEvent();
    }
    Event* event = NewEvent();
    event->lockFile = fd;
    return event;
}
