#pragma once
// A settings file on disk, trusted for nothing: whatever stands at its name is opened without
// blocking and read only when it is a small regular file; it is replaced by a new file of a
// name nobody else can hold, renamed over it.
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace platform::registry {

// What stands at a name, to tell a file that changed from one that did not.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileIdentity& other) const;
};

FileIdentity IdentityOf(const struct stat& status);

struct FileContent {
    enum State { kMissing, kRead, kUnreadable, kRefused } state = kMissing;
    std::string text;      // kRead
    std::string reason;    // kUnreadable, kRefused
    struct stat status{};  // kRead, kRefused
};

// A folder, a FIFO, a device or a file over 16 MiB is refused without being read.
FileContent ReadFile(const std::string& path);

// The name that `path` finally stands for through symbolic links (itself when it is none); a
// dangling link stands for the file it names.
bool FinalTarget(const std::string& path, std::string* target, std::string* error);

std::string Directory(const std::string& file);

// Replaces (or creates) `target` with `content` and `mode` in one rename: a crash leaves the old
// file or the new one, never a mix. `written` is what then stands at `target`.
bool ReplaceFile(const std::string& target, const std::string& content, mode_t mode, FileIdentity* written,
                 std::string* error);

// Renames a file to a free name beside it, never deleting it.
bool KeepAside(const std::string& file, std::string* aside, std::string* error);

}  // namespace platform::registry
