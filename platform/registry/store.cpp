#include "registry/store.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "kernel/termination.h"
#include "platform/testing/registry.h"
#include "registry/registry_file.h"
#include "registry/write_lock.h"

namespace platform::registry {

namespace {

constexpr std::chrono::milliseconds kLockPatience{3000};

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

bool MakeDirectories(const std::string& directory, std::string* error) {
    for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        std::string part = directory.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = std::string("cannot make the folder ").append(part).append(": ").append(std::strerror(errno));
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

// The files whose trouble was said since they were last read soundly or written: every read of a
// bad file would say it again.
std::set<std::string> warned;

void WarnOnce(const std::string& file, const std::string& problem) {
    if (warned.insert(file).second)
        std::fprintf(stderr, "registry: %s %s; its values are ignored\n", file.c_str(), problem.c_str());
}

// The last content read or written of each file, with what stood on disk then.
struct Parsed {
    FileIdentity identity;
    std::shared_ptr<const RegistryText> registry;
};
std::map<std::string, Parsed> cache;

void Remember(const std::string& file, const FileIdentity& identity, std::shared_ptr<const RegistryText> registry) {
    cache[file] = {identity, std::move(registry)};
}

// Content that parses, or an empty registry with `problem` saying why.
RegistryText Parse(const FileContent& content, std::string* problem) {
    RegistryText registry;
    std::string error;
    if (content.state == FileContent::kRefused)
        *problem = "does not parse (" + content.reason + ")";
    else if (content.state == FileContent::kUnreadable)
        *problem = "cannot be read (" + content.reason + ")";
    else if (content.state == FileContent::kRead && !ParseRegistryText(content.text, &registry, &error))
        *problem = "does not parse (" + error + ")";
    return registry;
}

// Reads the file under the lock and replaces it with `change` applied.
bool Write(const std::string& file, const std::function<bool(RegistryText&)>& change, std::string* error) {
    if (!MakeDirectories(Directory(file), error)) return false;
    // The lock lives in its own file: the data file is replaced on every write.
    WriteLock lock;
    if (!lock.Take(file + ".lock", kLockPatience, error)) return false;
    // A signal that ends the program meanwhile waits: no new copy is left half made, nor the old
    // one kept aside with none in its place.
    platform::kernel::TerminationHold hold;
    std::string target;
    if (!FinalTarget(file, &target, error)) return false;
    FileContent content = ReadFile(target);
    if (content.state == FileContent::kUnreadable) {
        *error = "it cannot be read (" + content.reason + ")";
        return false;
    }
    // What a link leads to is not ours to move aside unless it is a file (a link to /dev/null
    // says: keep no settings).
    if (content.state == FileContent::kRefused && !S_ISREG(content.status.st_mode) && target != file) {
        *error = "it links to " + target + ", which is " + content.reason;
        return false;
    }
    mode_t mode = 0600;
    if (content.state == FileContent::kRead) {
        // A file its owner made read-only stays as it is, even for root.
        mode = content.status.st_mode & 0777;
        if (!(mode & S_IWUSR) || access(target.c_str(), W_OK) != 0) {
            *error = "it is read-only";
            return false;
        }
    }
    std::string problem;
    RegistryText registry = Parse(content, &problem);
    if (!problem.empty()) {
        std::string aside;
        if (!KeepAside(target, &aside, error)) return false;
        std::fprintf(stderr, "registry: %s %s; kept as %s\n", target.c_str(), problem.c_str(), aside.c_str());
    }
    if (!change(registry)) return true;
    FileIdentity written;
    if (!ReplaceFile(target, FormatRegistryText(registry), mode, &written, error)) return false;
    Remember(file, written, std::make_shared<const RegistryText>(std::move(registry)));
    return true;
}

}  // namespace

std::string FileOf(HKEY root) {
    if (root == HKEY_CURRENT_USER) return UserFile();
    if (root == HKEY_LOCAL_MACHINE) return SystemFile();
    return {};
}

std::shared_ptr<const RegistryText> Read(const std::string& file) {
    static const auto empty = std::make_shared<const RegistryText>();
    struct stat status;
    if (stat(file.c_str(), &status) == 0) {
        auto found = cache.find(file);
        if (found != cache.end() && found->second.identity == IdentityOf(status)) return found->second.registry;
    }
    FileContent content = ReadFile(file);
    if (content.state == FileContent::kMissing) {
        warned.erase(file);
        return empty;
    }
    std::string problem;
    auto registry = std::make_shared<const RegistryText>(Parse(content, &problem));
    if (problem.empty())
        warned.erase(file);
    else
        WarnOnce(file, problem);
    if (content.state != FileContent::kUnreadable) Remember(file, IdentityOf(content.status), registry);
    return registry;
}

bool Update(const std::string& file, const std::function<bool(RegistryText&)>& change) {
    // What was last said of each file that has failed since it was last written: one save sets
    // many values, and a failure that stays the same is said once.
    static std::map<std::string, std::string> said;
    std::string error;
    if (Write(file, change, &error)) {
        said.erase(file);
        warned.erase(file);
        return true;
    }
    std::string& last = said[file];
    if (last != error) std::fprintf(stderr, "registry: cannot write %s: %s\n", file.c_str(), error.c_str());
    last = error;
    return false;
}

}  // namespace platform::registry

namespace platform::testing {

void SetRegistryDirectory(const std::string& directory) { platform::registry::testDirectory = directory; }

std::string RegistryFile(HKEY root) { return platform::registry::FileOf(root); }

}  // namespace platform::testing
