#include "registry/store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

#include "platform/testing/registry.h"

namespace platform::registry {

namespace {

std::string testDirectory;

std::string UserFile() {
    if (!testDirectory.empty()) return testDirectory + "/user.reg";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return std::string(config) + "/oceliva/user.reg";
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : "";
    }
    return std::string(home) + "/.config/oceliva/user.reg";
}

std::string SystemFile() {
    return testDirectory.empty() ? "/etc/oceliva/system.reg" : testDirectory + "/system.reg";
}

// false when the file exists but cannot be read; a missing file reads as empty.
bool ReadFile(const std::string& file, std::string* content) {
    content->clear();
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    char buffer[65536];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        content->append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return got == 0;
}

bool WriteAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        ssize_t wrote = write(fd, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

std::string Directory(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash == 0 ? 1 : slash);
}

bool MakeDirectories(const std::string& directory) {
    for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        std::string part = directory.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

// The new content goes to a temporary file, reaches the disk, then replaces the old file in
// one rename: a crash leaves the old file or the new one, never a mix.
bool Replace(const std::string& file, const std::string& content) {
    std::string temporary = file + ".new";  // only ever written under the lock
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool written = WriteAll(fd, content) && fsync(fd) == 0;
    close(fd);
    if (!written || rename(temporary.c_str(), file.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    int directory = open(Directory(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    return true;
}

// Renames an unreadable file to a free name beside it; it is never deleted.
bool KeepAside(const std::string& file, const std::string& reason) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string aside = file + ".bad-" + stamp;
    for (int n = 1; access(aside.c_str(), F_OK) == 0; ++n) aside = file + ".bad-" + stamp + "-" + std::to_string(n);
    if (rename(file.c_str(), aside.c_str()) != 0) {
        std::fprintf(stderr, "registry: %s does not parse (%s) and cannot be kept aside; not written\n", file.c_str(),
                     reason.c_str());
        return false;
    }
    std::fprintf(stderr, "registry: %s does not parse (%s); kept as %s\n", file.c_str(), reason.c_str(), aside.c_str());
    return true;
}

void WarnOnce(const std::string& file, const std::string& reason) {
    static std::set<std::string> warned;
    if (warned.insert(file).second)
        std::fprintf(stderr, "registry: %s does not parse (%s); its values are ignored\n", file.c_str(), reason.c_str());
}

}  // namespace

std::string FileOf(HKEY root) {
    if (root == HKEY_CURRENT_USER) return UserFile();
    if (root == HKEY_LOCAL_MACHINE) return SystemFile();
    return {};
}

RegistryText Read(const std::string& file) {
    RegistryText registry;
    std::string content, error;
    if (ReadFile(file, &content) && !ParseRegistryText(content, &registry, &error)) WarnOnce(file, error);
    return registry;
}

bool Update(const std::string& file, const std::function<bool(RegistryText&)>& change) {
    if (!MakeDirectories(Directory(file))) return false;
    // The lock lives in its own file: the data file is replaced on every write.
    int lock = open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return false;
    while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    RegistryText registry;
    std::string content, error;
    bool ok = ReadFile(file, &content);
    if (ok && !ParseRegistryText(content, &registry, &error)) ok = KeepAside(file, error);
    if (ok && change(registry)) ok = Replace(file, FormatRegistryText(registry));
    close(lock);
    return ok;
}

}  // namespace platform::registry

namespace platform::testing {

void SetRegistryDirectory(const std::string& directory) { platform::registry::testDirectory = directory; }

std::string RegistryFile(HKEY root) { return platform::registry::FileOf(root); }

}  // namespace platform::testing
