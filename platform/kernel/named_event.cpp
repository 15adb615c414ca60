// A named event is an exclusive lock on a file named after it, held until the process ends, so
// a second live process sees the name taken and a crashed one never blocks the next.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/winbase.h"

namespace {

struct Event {
    int lockFile = -1;  // held open (and locked) for the process's life
};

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
    auto* event = new Event;  // never closed by the system, like the kernel object it stands for
    SetLastError(ERROR_SUCCESS);
    if (!name) return event;
    std::string path = LockPath(name);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        delete event;
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        SetLastError(errno == EWOULDBLOCK ? ERROR_ALREADY_EXISTS : ERROR_ACCESS_DENIED);
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            delete event;
            return nullptr;
        }
        return event;
    }
    event->lockFile = fd;
    return event;
}
