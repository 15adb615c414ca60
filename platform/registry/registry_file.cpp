/*
 * Reads a settings file only when it is a small regular file, follows symbolic links to the name
 * they end at, replaces a file by writing a temporary copy beside it and renaming it over, and
 * moves a bad file aside to a stamped name. ReadFile opens without blocking, then checks fstat
 * before reading, and ReadAtMost catches a file that grew after that check. ReplaceFile writes
 * through WriteAll, which holds SIGXFSZ blocked so a size limit shows as an error, then syncs the
 * file, renames it, takes its identity and syncs the directory. FileIdentity, built by IdentityOf,
 * compares device, inode, size and both timestamps.
 */
#include "registry/registry_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform::registry {

namespace {

// Far above any settings a person keeps, far below what would hurt to read.
constexpr off_t kLargestFile = 16 << 20;

// FinalTarget follows at most this many links before failing with "too many levels of symbolic
// links".
constexpr int kMostLinks = 40;

// Nanoseconds count too, so two writes within the same second still give different identities.
bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

std::string Reason(const char* what, const std::string& name) {
    // Reads errno when called, so it must come straight after the failing call; for example
    // "cannot read the link /a/b: Permission denied".
    return std::string(what).append(" ").append(name).append(": ").append(std::strerror(errno));
}

// A file-size limit then fails the write with EFBIG instead of ending the program; the signal
// it raised is taken back before the old mask returns.
class FileSizeSignalHeld {
public:
    FileSizeSignalHeld() {
        sigemptyset(&signal_);
        sigaddset(&signal_, SIGXFSZ);
        // Only the calling thread's mask changes; previous_ keeps the mask to restore.
        pthread_sigmask(SIG_BLOCK, &signal_, &previous_);
    }
    ~FileSizeSignalHeld() {
        // Saved because sigtimedwait and pthread_sigmask may overwrite errno.
        int failure = errno;  // the write's, which the caller reports
        // When SIGXFSZ was already blocked before, a pending one is left pending for whoever
        // blocked it; only otherwise are pending ones taken.
        if (!sigismember(&previous_, SIGXFSZ)) {
            const timespec none{};
            // A zero timeout only polls: sigtimedwait returns -1 once none is pending, which ends
            // the loop.
            while (sigtimedwait(&signal_, nullptr, &none) == SIGXFSZ) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        errno = failure;
    }
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

private:
    sigset_t signal_;
    sigset_t previous_;
};

// Loops because write may take only part of the buffer.
bool WriteAll(int fd, const std::string& content) {
    FileSizeSignalHeld held;
    size_t done = 0;
    while (done < content.size()) {
        ssize_t wrote = write(fd, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno, so EIO is set to give the caller's strerror a
        // reason.
        if (wrote == 0) errno = EIO;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Reads at most one byte past the largest file, so a file that grows while read is caught too.
bool ReadAtMost(int fd, std::string* text) {
    char buffer[65536];
    // Reading goes on while the text has not passed the limit; once it has, ReadFile sees the size
    // and refuses the file.
    while (text->size() <= static_cast<size_t>(kLargestFile)) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        // Zero bytes is end of file.
        if (got == 0) return true;
        text->append(buffer, static_cast<size_t>(got));
    }
    return true;
}

}  // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
    // A file rewritten in place keeps its device and inode but changes size or timestamps; one
    // renamed over it has a new inode.
    return device == other.device && inode == other.inode && size == other.size && SameTime(modified, other.modified) &&
           SameTime(changed, other.changed);
}

FileIdentity IdentityOf(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

FileContent ReadFile(const std::string& path) {
    FileContent content;
    // O_NONBLOCK keeps a FIFO with no writer from hanging the open; O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file stays kMissing with an empty reason.
        if (errno != ENOENT) {
            content.state = FileContent::kUnreadable;
            content.reason = std::strerror(errno);
        }
        return content;
    }
    // Refused unless a branch below finds the file readable or fails to read it.
    content.state = FileContent::kRefused;
    if (fstat(fd, &content.status) != 0) {
        content.state = FileContent::kUnreadable;
        content.reason = std::strerror(errno);
    } else if (!S_ISREG(content.status.st_mode)) {
        content.reason = "not a regular file";
    } else if (content.status.st_size > kLargestFile) {
        content.reason = "larger than 16 MiB";
    } else {
        // The stat size is only a hint; ReadAtMost still reads to end of file.
        content.text.reserve(static_cast<size_t>(content.status.st_size));
        if (!ReadAtMost(fd, &content.text)) {
            content.state = FileContent::kUnreadable;
            content.reason = std::strerror(errno);
        } else if (content.text.size() > static_cast<size_t>(kLargestFile)) {
            content.reason = "larger than 16 MiB";
        } else {
            content.state = FileContent::kRead;
        }
    }
    // Only kRead carries text.
    if (content.state != FileContent::kRead) content.text.clear();
    close(fd);
    return content;
}

bool FinalTarget(const std::string& path, std::string* target, std::string* error) {
    std::string name = path;
    for (int links = 0; links < kMostLinks; ++links) {
        struct stat status;
        // A failed lstat, as for a name a dangling link points at, ends the walk with that name as
        // the target.
        if (lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            *target = name;
            return true;
        }
        // One byte more than the link's length, as lstat gave it; readlink adds no terminator and
        // the result is cut to its length.
        std::string link(static_cast<size_t>(status.st_size) + 1, '\0');
        ssize_t length = readlink(name.c_str(), link.data(), link.size());
        if (length < 0) {
            *error = Reason("cannot read the link", name);
            return false;
        }
        link.resize(static_cast<size_t>(length));
        // A relative link is taken from the link's own folder: /c/x/user.reg pointing at
        // ../y/user.reg becomes /c/x/../y/user.reg.
        name = link.front() == '/' ? link : Directory(name) + "/" + link;
    }
    *error = "too many levels of symbolic links";
    return false;
}

std::string Directory(const std::string& file) {
    size_t slash = file.rfind('/');
    // "a/b" gives "a", "/b" gives "/", "b" gives ".".
    return slash == std::string::npos ? "." : file.substr(0, slash == 0 ? 1 : slash);
}

bool ReplaceFile(const std::string& target, const std::string& content, mode_t mode, FileIdentity* written,
                 std::string* error) {
    // The copy sits beside the target, so the rename stays within one file system; mkostemp
    // replaces the X's with a unique name.
    std::string temporary = target + ".new-XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = Reason("cannot make a new file in", Directory(target));
        return false;
    }
    struct stat status;
    bool replaced = false;
    // fsync before the rename so the new name never stands for data not yet on disk.
    if (fchmod(fd, mode) != 0 || !WriteAll(fd, content) || fsync(fd) != 0) {
        *error = std::strerror(errno);
    } else if (rename(temporary.c_str(), target.c_str()) != 0) {
        *error = std::string("cannot rename the new copy over it: ").append(std::strerror(errno));
    } else {
        // The rename has taken effect, so the call succeeds even if fstat fails and `written` is
        // left unset.
        replaced = true;
        // The rename changed the file's ctime: its identity is taken after it.
        if (fstat(fd, &status) == 0) *written = IdentityOf(status);
    }
    close(fd);
    if (!replaced) {
        // On failure the temporary copy is removed, leaving the target as it was.
        unlink(temporary.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself last; a failure here is ignored, as the file is
    // already replaced.
    int directory = open(Directory(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    return true;
}

bool KeepAside(const std::string& file, std::string* aside, std::string* error) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    // Local time to the second; two calls in the same second are told apart by the suffix below.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    *aside = file + ".bad-" + stamp;
    struct stat status;
    // Adds -1, -2 and so on until no entry has the name; lstat also counts a dangling link as
    // taken.
    for (int n = 1; lstat(aside->c_str(), &status) == 0; ++n) *aside = file + ".bad-" + stamp + "-" + std::to_string(n);
    if (rename(file.c_str(), aside->c_str()) != 0) {
        *error = Reason("cannot keep aside", file);
        return false;
    }
    return true;
}

}  // namespace platform::registry
