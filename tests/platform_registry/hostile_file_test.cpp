// The store against what may stand at the settings file's name, and against writers and limits
// that get in the way of a write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_text.h"
#include "platform/testing/registry.h"
#include "platform/winreg.h"
#include "registry/write_lock.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = "Software\\Maker\\Product";
// A whole settings file holding only "Num" = 5 under kKey, written as is by the plant steps and
// compared byte for byte after refused writes.
constexpr const char* kFive = "[Software\\Maker\\Product]\n\"Num\"=dword:00000005\n";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Masking keeps only the permission bits, so the mode comparisons see nothing else of the status.
fs::perms Mode(const fs::path& path) { return fs::status(path).permissions() & fs::perms::mask; }

// "Num" as read through the API; -1 when it cannot be read.
long ReadNum() {
    HKEY key = nullptr;
    // A missing key, file or unreadable file all fail here and read as -1.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    DWORD value = 0, size = sizeof value;
    LONG result = RegQueryValueExA(key, "Num", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? static_cast<long>(value) : -1;
}

// Creates or opens kKey, sets one value and returns the first failing code, closing the key
// whenever it was opened.
LONG WriteValue(const char* name, DWORD type, const std::vector<BYTE>& data) {
    HKEY key = nullptr;
    LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS) return result;
    result = RegSetValueExA(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(key);
    return result;
}

// The four bytes are the REG_DWORD 1 in little-endian order, which the file text shows as
// dword:00000001.
LONG WriteGlow() { return WriteValue("Glow", REG_DWORD, {1, 0, 0, 0}); }

// The files in `folder` whose names start with `prefix`.
std::vector<fs::path> Starting(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
}

// A child process that ends when the test leaves, whichever way it leaves.
struct Child {
    pid_t pid = 0;
    // A pid of 0 means nothing to kill. That covers the child side of fork and a child the test
    // already reaped, where it sets pid back to 0.
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

class HostileFileTest : public ::testing::Test {
protected:
    // Each test starts in an empty scratch folder with the store pointed at it.
    void SetUp() override { UseAfresh(scratch.path()); }

    void Use(const fs::path& folder) {
        this->folder = folder;
        fs::create_directories(folder);
        platform::testing::SetRegistryDirectory(folder.string());
        // The path the store uses for HKEY_CURRENT_USER inside the folder just chosen.
        file = platform::testing::RegistryFile(HKEY_CURRENT_USER);
    }
    // `folder`, empty, with nothing left of what the store said of its file before (as an earlier
    // pass of the test in this process made it say): a sound write makes it forget.
    void UseAfresh(const fs::path& folder) {
        Use(folder);
        // A fatal failure here only leaves this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test.
        ASSERT_EQ(WriteGlow(), ERROR_SUCCESS);
        // Removes the file that the write just made, leaving the folder empty again.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    ScratchFolder scratch{"registry"};
    fs::path folder;
    fs::path file;
};

// What stands at user.reg, what reading it gives and says, what a write of "Glow" gives and says,
// and what then holds on disk.
struct HostileFile {
    const char* name;
    // Builds the hostile entry at the settings file's name, given the folder for any entries
    // around it.
    void (*plant)(const fs::path& folder, const fs::path& file);
    long reads;  // "Num", -1 for none
    // An empty string means reading must print nothing. Otherwise stderr must hold this text and
    // the file's path.
    const char* readSays;
    LONG write;
    // An empty string means the write must print nothing. Otherwise stderr must hold this text and
    // the folder's path, on exactly one line.
    const char* writeSays;
    void (*check)(const fs::path& folder, const fs::path& file);
    // False for cases that rest on permission bits that root does not obey.
    bool readableByRoot = true;
};

void HoldsFiveAndGlow(const fs::path& path) {
    std::string text = ReadAll(path);
    // Glow must follow Num in the same key, so the write keeps the values already on disk and
    // their order.
    EXPECT_TRUE(Has(text, "\"Num\"=dword:00000005\n\"Glow\"=dword:00000001\n")) << text;
}

// Exactly one entry named user.reg.bad- followed by a suffix must be left, of the planted type
// (symlink_status does not follow links), with a regular file holding Glow now at the name.
void KeptAsideAndReplaced(const fs::path& folder, const fs::path& file, fs::file_type type) {
    auto aside = Starting(folder, "user.reg.bad-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::symlink_status(aside[0]).type(), type);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_TRUE(Has(ReadAll(file), "\"Glow\"=dword:00000001")) << ReadAll(file);
}

const HostileFile kHostileFiles[] = {
    {"fifo", [](const fs::path&, const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, -1,
     "not a regular file", ERROR_SUCCESS, "kept as",
     [](const fs::path& folder, const fs::path& file) { KeptAsideAndReplaced(folder, file, fs::file_type::fifo); }},
    {"folder", [](const fs::path&, const fs::path& file) { fs::create_directory(file); }, -1, "not a regular file",
     ERROR_SUCCESS, "kept as",
     [](const fs::path& folder, const fs::path& file) {
         KeptAsideAndReplaced(folder, file, fs::file_type::directory);
     }},
    {"huge sparse file",
     [](const fs::path&, const fs::path& file) {
         WriteAll(file, kFive);
         // Extends the file to 8 GiB without writing its data, past the 16 MiB size that reading
         // refuses.
         ASSERT_EQ(truncate(file.c_str(), off_t{8} << 30), 0);
     },
     -1, "larger than 16 MiB", ERROR_SUCCESS, "kept as",
     [](const fs::path& folder, const fs::path& file) {
         KeptAsideAndReplaced(folder, file, fs::file_type::regular);
         for (const auto& aside : Starting(folder, "user.reg.bad-")) {
             // The entry kept aside still has its full size, so the store moved it rather than
             // rewriting it.
             EXPECT_EQ(fs::file_size(aside), std::uintmax_t{8} << 30);
             fs::remove(aside);  // not left in the build tree
         }
     }},
    {"links to a file in another folder",
     [](const fs::path& folder, const fs::path& file) {
         fs::create_directory(folder / "dotfiles");
         WriteAll(folder / "dotfiles" / "real.reg", kFive);
         fs::permissions(folder / "dotfiles" / "real.reg", fs::perms(0640));
         fs::create_symlink("dotfiles/real.reg", folder / "middle.reg");
         // A chain of two links, the inner one relative to its own folder, so the store must
         // resolve each link from where that link stands.
         fs::create_symlink(folder / "middle.reg", file);
     },
     5, "", ERROR_SUCCESS, "",
     [](const fs::path& folder, const fs::path& file) {
         // The write goes through both links: both stay links, the target gets the new text and
         // keeps its 0640 mode.
         EXPECT_EQ(fs::read_symlink(file), folder / "middle.reg");
         EXPECT_EQ(fs::read_symlink(folder / "middle.reg"), "dotfiles/real.reg");
         HoldsFiveAndGlow(folder / "dotfiles" / "real.reg");
         EXPECT_EQ(Mode(folder / "dotfiles" / "real.reg"), fs::perms(0640));
         EXPECT_EQ(Starting(folder / "dotfiles", "").size(), 1u);  // no temporary file left
     }},
    {"dangling link",
     [](const fs::path& folder, const fs::path& file) {
         fs::create_directory(folder / "dotfiles");
         // A link whose target is missing but whose folder exists reads as no file, with nothing
         // printed, and a write creates the target.
         fs::create_symlink(folder / "dotfiles" / "new.reg", file);
     },
     -1, "", ERROR_SUCCESS, "",
     [](const fs::path& folder, const fs::path& file) {
         EXPECT_EQ(fs::read_symlink(file), folder / "dotfiles" / "new.reg");
         EXPECT_TRUE(Has(ReadAll(folder / "dotfiles" / "new.reg"), "\"Glow\"=dword:00000001"));
     }},
    {"dangling link into a missing folder",
     [](const fs::path& folder, const fs::path& file) { fs::create_symlink(folder / "gone" / "new.reg", file); }, -1,
     "", ERROR_ACCESS_DENIED, "No such file or directory",
     [](const fs::path& folder, const fs::path& file) {
         // The failed write leaves the link in place and does not create the missing folder.
         EXPECT_TRUE(fs::is_symlink(file));
         EXPECT_FALSE(fs::exists(folder / "gone"));
     }},
    {"link to /dev/null", [](const fs::path&, const fs::path& file) { fs::create_symlink("/dev/null", file); }, -1,
     "not a regular file", ERROR_ACCESS_DENIED, "which is not a regular file",
     [](const fs::path& folder, const fs::path& file) {
         EXPECT_EQ(fs::read_symlink(file), "/dev/null");
         EXPECT_TRUE(fs::is_character_file("/dev/null"));
         // Unlike a fifo standing at the name itself, a device reached through a link is refused
         // and is not moved aside.
         EXPECT_TRUE(Starting(folder, "user.reg.bad-").empty());
     }},
    {"link to itself", [](const fs::path&, const fs::path& file) { fs::create_symlink("user.reg", file); }, -1,
     "cannot be read", ERROR_ACCESS_DENIED, "symbolic links",
     [](const fs::path&, const fs::path& file) { EXPECT_EQ(fs::read_symlink(file), "user.reg"); }},
    {"read-only file",
     [](const fs::path&, const fs::path& file) {
         WriteAll(file, kFive);
         // A read-only file still reads, but writing it is refused.
         fs::permissions(file, fs::perms(0444));
     },
     5, "", ERROR_ACCESS_DENIED, "read-only",
     [](const fs::path&, const fs::path& file) {
         // The refused write leaves both the content and the mode as they were.
         EXPECT_EQ(ReadAll(file), kFive);
         EXPECT_EQ(Mode(file), fs::perms(0444));
     }},
    {"unreadable file",
     [](const fs::path&, const fs::path& file) {
         WriteAll(file, kFive);
         // With no permission bits, both reading and writing fail with the system's Permission
         // denied.
         fs::permissions(file, fs::perms::none);
     },
     -1, "cannot be read (Permission denied)", ERROR_ACCESS_DENIED, "Permission denied",
     [](const fs::path&, const fs::path& file) {
         EXPECT_EQ(Mode(file), fs::perms::none);
         // The mode is given back only to show that the content was left untouched.
         fs::permissions(file, fs::perms(0600));
         EXPECT_EQ(ReadAll(file), kFive);
     },
     false},
    {"group-readable file", [](const fs::path&, const fs::path& file) {
         WriteAll(file, kFive);
         // Replacing the file keeps its group-readable mode rather than applying a default.
         fs::permissions(file, fs::perms(0640));
     },
     5, "", ERROR_SUCCESS, "",
     [](const fs::path&, const fs::path& file) {
         HoldsFiveAndGlow(file);
         EXPECT_EQ(Mode(file), fs::perms(0640));
     }},
    {"edited by hand",
     [](const fs::path&, const fs::path& file) {
         // A byte order mark, CRLF line ends, an upper-case DWORD and a trailing comment still
         // parse to Num = 5.
         WriteAll(file, "\xef\xbb\xbf[Software\\Maker\\Product]\r\n\"Num\"=DWORD:00000005 ; five\r\n");
     },
     5, "", ERROR_SUCCESS, "",
     [](const fs::path&, const fs::path& file) {
         std::string text = ReadAll(file);
         // After the write the file is in the store's own layout, starting with the "; Registry"
         // header line.
         EXPECT_EQ(text.rfind("; Registry", 0), 0u) << text;
         HoldsFiveAndGlow(file);
     }},
    {"planted temporary file link",
     [](const fs::path& folder, const fs::path& file) {
         WriteAll(file, kFive);
         WriteAll(folder / "victim", "victim");
         // A link planted at the temporary file's name must not be written through.
         fs::create_symlink(folder / "victim", folder / "user.reg.new");
     },
     5, "", ERROR_SUCCESS, "",
     [](const fs::path& folder, const fs::path& file) {
         HoldsFiveAndGlow(file);
         // The write succeeds, while the planted link and the file it points to are both left as
         // they were.
         EXPECT_EQ(fs::read_symlink(folder / "user.reg.new"), folder / "victim");
         EXPECT_EQ(ReadAll(folder / "victim"), "victim");
     }},
    {"dangling lock file link",
     [](const fs::path& folder, const fs::path& file) {
         WriteAll(file, kFive);
         // A lock file name that is a dangling link makes writes fail, and the link's target must
         // not be created.
         fs::create_symlink(folder / "lock target", folder / "user.reg.lock");
     },
     5, "", ERROR_ACCESS_DENIED, "lock file",
     [](const fs::path& folder, const fs::path& file) {
         EXPECT_EQ(ReadAll(file), kFive);
         EXPECT_FALSE(fs::exists(folder / "lock target"));
     }},
};

TEST_F(HostileFileTest, WhatStandsAtTheNameIsReadAndWrittenSoundly) {
    // Root can read files whose mode forbids it, so cases that rest on that are skipped for root.
    const bool root = geteuid() == 0;
    for (const HostileFile& c : kHostileFiles) {
        SCOPED_TRACE(c.name);
        if (root && !c.readableByRoot) continue;  // root reads and writes whatever the mode says
        // Each case gets its own subfolder named after it, so what one case leaves does not affect
        // the next.
        ASSERT_NO_FATAL_FAILURE(UseAfresh(scratch.path() / c.name));
        c.plant(folder, file);

        ::testing::internal::CaptureStderr();
        // The same read is made twice: the first may print the trouble, the second must print
        // nothing.
        EXPECT_EQ(ReadNum(), c.reads);
        std::string said = ::testing::internal::GetCapturedStderr();
        // A non-empty readSays selects the branch; the empty string asks for complete silence.
        if (*c.readSays) {
            EXPECT_TRUE(Has(said, c.readSays) && Has(said, file.string())) << said;
        } else {
            EXPECT_EQ(said, "");
        }
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ReadNum(), c.reads);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // said once

        ::testing::internal::CaptureStderr();
        // The write runs after both reads, so its message and result follow whatever the reads
        // left in the store.
        EXPECT_EQ(WriteGlow(), c.write);
        said = ::testing::internal::GetCapturedStderr();
        if (*c.writeSays) {
            EXPECT_TRUE(Has(said, c.writeSays) && Has(said, folder.string())) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            EXPECT_EQ(said, "");
        }
        c.check(folder, file);
    }
}

TEST_F(HostileFileTest, AWriterStoppedHoldingTheLockMakesOthersFailAfterAFewSeconds) {
    WriteAll(file, kFive);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The child signals through the pipe once it holds the lock, then waits forever holding it.
    Child holder{fork()};
    if (holder.pid == 0) {
        platform::registry::WriteLock lock;
        std::string error;
        // The lock sits next to the settings file under the name with ".lock" appended, the same
        // one the store takes.
        if (!lock.Take(file.string() + ".lock", std::chrono::seconds(1), &error)) _exit(1);
        if (write(ready[1], "x", 1) != 1) _exit(1);
        while (true) pause();
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    // A stopped holder still exists and still holds the lock, but can never release it.
    ASSERT_EQ(kill(holder.pid, SIGSTOP), 0);

    ::testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    // The write must give up with ERROR_ACCESS_DENIED after waiting at least 3 and less than 30
    // seconds, leaving the file as it was.
    EXPECT_EQ(WriteGlow(), ERROR_ACCESS_DENIED);
    const auto waited = std::chrono::steady_clock::now() - start;
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Has(said, "cannot write " + file.string()) && Has(said, "held")) << said;
    EXPECT_GE(waited, std::chrono::seconds(3));
    EXPECT_LT(waited, std::chrono::seconds(30));
    EXPECT_EQ(ReadAll(file), kFive);

    kill(holder.pid, SIGKILL);
    waitpid(holder.pid, nullptr, 0);
    // Already reaped here, so the destructor has nothing left to kill.
    holder.pid = 0;
    // Once the holder is gone the lock can be taken again and the write succeeds.
    EXPECT_EQ(WriteGlow(), ERROR_SUCCESS);
    HoldsFiveAndGlow(file);
}

TEST_F(HostileFileTest, AFileSizeLimitFailsTheWriteAndLeavesTheFile) {
    WriteAll(file, kFive);
    const fs::path said = folder / "stderr";
    Child writer{fork()};
    if (writer.pid == 0) {
        // The child's stderr goes to a file so its message can be read after the child has exited.
        int err = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        const rlimit limit{1024, 1024};
        // Caps any file the child writes at 1024 bytes, so the 4096-byte value cannot be stored.
        setrlimit(RLIMIT_FSIZE, &limit);
        bool failed = WriteValue("Big", REG_BINARY, std::vector<BYTE>(4096, 0x5a)) == ERROR_ACCESS_DENIED;
        // Exits 0 only if the big write was refused and a small write made afterwards still
        // succeeds.
        _exit(failed && WriteGlow() == ERROR_SUCCESS ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer.pid, &status, 0), writer.pid);
    writer.pid = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string text = ReadAll(said);
    // "File too large" is the system's text for a write that passes the size limit.
    EXPECT_TRUE(Has(text, "cannot write " + file.string()) && Has(text, "File too large")) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    HoldsFiveAndGlow(file);
    // The failed write left no temporary file behind.
    EXPECT_TRUE(Starting(folder, "user.reg.new").empty());
}

// Several writes in a row, as a save makes them: a failure is said once for as long as its
// reason stays; after a write that succeeds, or another reason, it is said again.
TEST_F(HostileFileTest, AFailedWriteIsSaidOnceUntilItsReasonChanges) {
    WriteAll(file, kFive);
    const fs::path lock = file.string() + ".lock";
    struct Step {
        const char* name;
        void (*change)(const fs::path& file, const fs::path& lock);
        LONG write;
        const char* says;  // "" for nothing
    } steps[] = {
        {"made read-only", [](const fs::path& file, const fs::path&) { fs::permissions(file, fs::perms(0444)); },
         ERROR_ACCESS_DENIED, "it is read-only"},
        {"writable again", [](const fs::path& file, const fs::path&) { fs::permissions(file, fs::perms(0644)); },
         ERROR_SUCCESS, ""},
        {"read-only again", [](const fs::path& file, const fs::path&) { fs::permissions(file, fs::perms(0444)); },
         ERROR_ACCESS_DENIED, "it is read-only"},
        {"lock file a folder",
         [](const fs::path&, const fs::path& lock) {
             // Replacing the lock file with a folder changes the reason for the failure, so it is
             // printed again.
             fs::remove(lock);
             fs::create_directory(lock);
         },
         ERROR_ACCESS_DENIED, "cannot open the lock file"},
        {"lock file gone, file still read-only", [](const fs::path&, const fs::path& lock) { fs::remove(lock); },
         ERROR_ACCESS_DENIED, "it is read-only"},
        {"writable at last", [](const fs::path& file, const fs::path&) { fs::permissions(file, fs::perms(0644)); },
         ERROR_SUCCESS, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change(file, lock);
        ::testing::internal::CaptureStderr();
        // Three writes for each step: at most one of them may print, and none do for a write that
        // succeeds.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(WriteGlow(), s.write);
        std::string said = ::testing::internal::GetCapturedStderr();
        if (*s.says) {
            EXPECT_TRUE(Has(said, "cannot write " + file.string()) && Has(said, s.says)) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
}

// Reads in a row, as every setting read makes them: a file's trouble is said once for as long as
// it stays; once the file was read soundly, gone or written, new trouble is said again.
TEST_F(HostileFileTest, TroubleReadingIsSaidOnceUntilTheFileIsSoundAgain) {
    // Each step changes the file, then three reads must all give the same result and print at most
    // one line.
    struct Step {
        const char* name;
        void (*change)(const fs::path& file);
        long reads;
        const char* says;  // "" for nothing
    } steps[] = {
        {"does not parse", [](const fs::path& file) { WriteAll(file, "[Software\\Maker\\Product\n"); }, -1,
         "does not parse"},
        {"mended", [](const fs::path& file) { WriteAll(file, kFive); }, 5, ""},
        {"broken again", [](const fs::path& file) { WriteAll(file, "[Software\\Maker\\Product\n"); }, -1,
         "does not parse"},
        {"gone", [](const fs::path& file) { fs::remove(file); }, -1, ""},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }, -1, "not a regular file"},
        {"written over (the folder kept aside)", [](const fs::path&) { EXPECT_EQ(WriteGlow(), ERROR_SUCCESS); }, -1,
         ""},
        {"a folder once more",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directory(file);
         },
         -1, "not a regular file"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // "gone" prints nothing, and the write in "written over" keeps the folder aside and resets
        // what the store has said, so the next folder is reported again.
        s.change(file);
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadNum(), s.reads);
        std::string said = ::testing::internal::GetCapturedStderr();
        if (*s.says) {
            EXPECT_TRUE(Has(said, s.says) && Has(said, file.string())) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
}

TEST_F(HostileFileTest, ChangesMadeByOthersAreSeenByAReaderThatParsedTheFileBefore) {
    WriteAll(file, kFive);
    // The file is read twice here so that the reader has already parsed it before another process
    // changes it.
    EXPECT_EQ(ReadNum(), 5);
    EXPECT_EQ(ReadNum(), 5);

    Child writer{fork()};
    // Another process writes 6, and this reader must see it on its next read.
    if (writer.pid == 0) _exit(WriteValue("Num", REG_DWORD, {6, 0, 0, 0}) == ERROR_SUCCESS ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(writer.pid, &status, 0), writer.pid);
    writer.pid = 0;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadNum(), 6);

    // Edited in place by hand: the same file, a new size.
    std::ofstream(file, std::ios::app) << "\"Num\"=dword:00000007\n";
    EXPECT_EQ(ReadNum(), 7);
    fs::remove(file);
    // Removing the file makes the value read as missing rather than as the copy parsed before.
    EXPECT_EQ(ReadNum(), -1);
}

}  // namespace
