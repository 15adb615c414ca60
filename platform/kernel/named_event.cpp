// A named event is an exclusive lock on a file named after it, held until the process ends, so
// a second live process sees the name taken and a crashed one never blocks the next.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/testing/kernel.h"
#include "platform/winbase.h"

namespace {

std::string sharedTemp = "/tmp";

struct Event {
    int lockFile = -1;  // held open (and locked) for the process's life
};

// Events live as long as the process, like the kernel objects they stand for (the system never
// closes its handle).
Event* NewEvent() {
    static std::deque<Event> events;
    return &events.emplace_back();
}

// Only a folder of the user's own that no one else may enter holds the locks: another user who could
// make the file first could hold it (every run would stop at once) or make it unopenable (the guard
// would be off).
bool IsPrivateFolder(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 0777) == 0700;
}

// The session's runtime folder when it is sound, else a folder of this user's own in /tmp. Empty
// when neither can be had.
std::string LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) return runtime;
    const std::string folder = sharedTemp + "/oceliva-" + std::to_string(geteuid());
    // Made by this call: the umask must not leave it short of the owner's own rights.
    if (mkdir(folder.c_str(), 0700) == 0) chmod(folder.c_str(), 0700);
    if (IsPrivateFolder(folder)) return folder;
    std::fprintf(stderr,
                 "oceliva: %s is not a private folder of this user (mode 0700, not a link); "
                 "running without the single-instance guard\n",
                 folder.c_str());
    return {};
}

std::string LockFileName(const char* name) {
    std::string file = "oceliva-event-";
    for (const char* c = name; *c; ++c) {
        bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '-' ||
                     *c == '_' || *c == '.';
        file += plain ? *c : '_';
    }
    return file;
}

}  // namespace

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCSTR name) {
    SetLastError(ERROR_SUCCESS);
    if (!name) return NewEvent();
    const std::string folder = LockFolder();
    if (folder.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const std::string path = folder + "/" + LockFileName(name);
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

namespace platform::testing {

void SetSharedTempFolder(const char* path) { sharedTemp = path ? path : "/tmp"; }

}  // namespace platform::testing
