/*
 * Tests the file-backed registry through the Win32 registry calls. Each test points the store at
 * its own scratch directory, then creates, opens, writes and queries keys, checking the return
 * codes and the bytes that come back. Several tests also read the store's text file, directly or
 * through ParseRegistryText, to check its exact layout. Other tests fork child processes that
 * write the same key at once or are killed mid-write, and then check that the file still parses
 * and holds every completed write.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "file_text.h"
#include "platform/testing/registry.h"
#include "platform/winreg.h"
#include "registry/registry_text.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The test key under HKEY_CURRENT_USER; some tests reach it in a different letter case, which only
// works because path lookup ignores case.
constexpr const char* kKey = "Software\\Maker\\Product";

// Builds value names such as "V12" from prefix "V" and 12; the forked writers and the checking
// parent both use it, so their names agree.
std::string Name(const char* prefix, int i) {
    std::string name = prefix;
    name += std::to_string(i);
    return name;
}

// Each test has its own store in the build tree, never the user's real settings.
class RegistryTest : public ::testing::Test {
protected:
    // Members are initialised before SetUp runs, so directory already holds the scratch path when
    // the store is redirected, before any test body calls into it.
    void SetUp() override {
        platform::testing::SetRegistryDirectory(directory.string());
    }

    // Opens or creates the test key with the given access. A failure is recorded but does not stop
    // the test, so the returned handle can still be null.
    static HKEY Create(REGSAM access, const char* subKey = kKey) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    // ASSERT_EQ in a void helper returns only from the helper, so the calling test goes on after a
    // failed write.
    static void SetDword(HKEY key, const char* name, DWORD value) {
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
                  ERROR_SUCCESS);
    }

    // Declared before directory on purpose: members are built in declaration order, so scratch
    // exists when directory copies its path.
    ScratchFolder scratch{"registry"};
    fs::path directory = scratch.path();
};

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile) {
    // On a little-endian host the first three GUID fields store their bytes reversed, which is why
    // the expected hex line starts 04,03,02,01,06,05,08,07 and then runs 09 to 10 in order.
    const GUID id = {0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
    const struct {
        const char* name;
        DWORD type;
        // Data is built with explicit lengths so the string values carry their terminating NUL, as
        // the API stores them; the file shows the text without it.
        std::string data;
    } values[] = {
        {"Num", REG_DWORD, std::string("\x0a\0\0\0", 4)},
        {"Adapter ID", REG_BINARY, std::string(reinterpret_cast<const char*>(&id), sizeof id)},
        {"Path", REG_SZ, std::string("C:\\media\\\0", 10)},
        {"Search", REG_EXPAND_SZ, std::string("%HOME%\\x\0", 9)},
    };
    HKEY key = Create(KEY_WRITE);
    for (const auto& v : values)
        ASSERT_EQ(RegSetValueExA(key, v.name, 0, v.type, reinterpret_cast<const BYTE*>(v.data.data()),
                                 static_cast<DWORD>(v.data.size())),
                  ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // Reopens the same handle variable with a different spelling of the path, so a match here
    // shows the lookup ignores case.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\maker\\PRODUCT", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const auto& v : values) {
        // 64 bytes is more than the largest value here (the 16-byte GUID), so every query should
        // succeed and set size to the stored length.
        BYTE buffer[64] = {};
        DWORD type = 0, size = sizeof buffer;
        ASSERT_EQ(RegQueryValueExA(key, v.name, nullptr, &type, buffer, &size), ERROR_SUCCESS) << v.name;
        EXPECT_EQ(type, v.type) << v.name;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), v.data) << v.name;
    }
    RegCloseKey(key);

    // Readable by hand, one key per section, values in the order written.
    std::string text = ReadAll(platform::testing::RegistryFile(HKEY_CURRENT_USER));
    // Inside quoted file strings a backslash is doubled, so each C++ "\\\\" is one escaped
    // backslash in the file; the dword 10 is written as eight lowercase hex digits, 0000000a.
    EXPECT_NE(text.find("[Software\\Maker\\Product]\n"
                        "\"Num\"=dword:0000000a\n"
                        "\"Adapter ID\"=hex:04,03,02,01,06,05,08,07,09,0a,0b,0c,0d,0e,0f,10\n"
                        "\"Path\"=\"C:\\\\media\\\\\"\n"
                        "\"Search\"=expand:\"%HOME%\\\\x\"\n"),
              std::string::npos)
        << text;
}

TEST_F(RegistryTest, AValueThatDoesNotFitLeavesTheBufferAsItWas) {
    HKEY key = Create(KEY_ALL_ACCESS);
    const char text[] = "longer than four bytes";
    ASSERT_EQ(RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);

    DWORD field = 0x12345678, size = sizeof field;
    // The text is 22 characters plus NUL, 23 bytes. A 4-byte buffer is too small, so the call
    // returns ERROR_MORE_DATA, leaves the buffer as it was and sets size to the 23 bytes needed.
    EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(&field), &size), ERROR_MORE_DATA);
    EXPECT_EQ(field, 0x12345678u);
    EXPECT_EQ(size, sizeof text);

    // size must be reset because the previous call overwrote it with 23.
    size = sizeof field;
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, reinterpret_cast<BYTE*>(&field), &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(field, 0x12345678u);

    // A 4-byte binary reads like a DWORD; the size alone can be asked for.
    const BYTE four[] = {1, 0, 0, 0};
    // The return code is not checked here; the query below shows whether the write took place.
    RegSetValueExA(key, "Four", 0, REG_BINARY, four, sizeof four);
    size = sizeof field;
    EXPECT_EQ(RegQueryValueExA(key, "Four", nullptr, nullptr, reinterpret_cast<BYTE*>(&field), &size), ERROR_SUCCESS);
    EXPECT_EQ(field, 1u);
    // A null data pointer turns the call into a size query: it succeeds and reports 23.
    size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, sizeof text);
    RegCloseKey(key);
}

TEST_F(RegistryTest, KeysAreOpenedCreatedAndRefused) {
    HKEY key = nullptr;
    // The store starts empty, and opening never creates a key.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

    // Creating for reading makes the key too.
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    // The first create reports a new key; the same call again at once reports an existing one.
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    // A subkey of an open key; its parents exist with it.
    HKEY screen = nullptr;
    // A second, writable handle to the same key; key stays open with only KEY_READ.
    HKEY writable = Create(KEY_ALL_ACCESS);
    ASSERT_EQ(RegCreateKeyExA(writable, "Screen 1", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              &screen, nullptr),
              ERROR_SUCCESS);
    // The subkey's full path is Software\Maker\Product\Screen 1; the next open shows that its
    // ancestor Software\Maker can be opened in its own right.
    SetDword(screen, "Width", 640);
    HKEY parent = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Maker", 0, KEY_READ, &parent), ERROR_SUCCESS);

    // A KEY_READ handle neither writes nor creates below it; a KEY_WRITE one does not read.
    DWORD value = 1;
    // key was last opened with KEY_READ at the second create above.
    EXPECT_EQ(RegSetValueExA(key, "Glow", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4), ERROR_ACCESS_DENIED);
    HKEY below = nullptr;
    EXPECT_EQ(RegCreateKeyExA(key, "New", 0, nullptr, 0, KEY_READ, nullptr, &below, nullptr), ERROR_ACCESS_DENIED);
    HKEY writeOnly = Create(KEY_WRITE);
    DWORD size = 4;
    EXPECT_EQ(RegQueryValueExA(writeOnly, "Glow", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_ACCESS_DENIED);

    // Each of the five handles is closed exactly once, so the second close of key and the write
    // through it both see a handle that is no longer valid.
    for (HKEY open : {key, screen, writable, parent, writeOnly}) EXPECT_EQ(RegCloseKey(open), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueExA(key, "Glow", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, TheMachineKeyIsReadOnly) {
    // The machine store is seeded by writing its file directly; the escaped "\\\\" in the file
    // text reads back as one backslash.
    WriteAll(platform::testing::RegistryFile(HKEY_LOCAL_MACHINE), "[Software\\Sdk]\n\"Samples Path\"=\"C:\\\\sdk\"\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Sdk", 0, KEY_READ, &key), ERROR_SUCCESS);
    // 16 bytes is room for "C:\sdk" plus its NUL, 7 bytes.
    char path[16] = {};
    DWORD size = sizeof path;
    EXPECT_EQ(RegQueryValueExA(key, "Samples Path", nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(path, "C:\\sdk");
    DWORD value = 1;
    EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4), ERROR_ACCESS_DENIED);
    RegCloseKey(key);

    HKEY other = nullptr;
    // The machine key refuses write access even when the key exists, and refuses creation even
    // with KEY_READ; a missing key still reports not found rather than access denied.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Sdk", 0, KEY_ALL_ACCESS, &other), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\New", 0, nullptr, 0, KEY_READ, nullptr, &other, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Missing", 0, KEY_READ, &other), ERROR_FILE_NOT_FOUND);
}

// The stored text breaks off at a dword that is not hex, so the whole file must be refused rather
// than partly used.
TEST_F(RegistryTest, AFileThatDoesNotParseIsKeptAsideAndTheStoreGoesOn) {
    const fs::path file = platform::testing::RegistryFile(HKEY_CURRENT_USER);
    const std::string garbage = "[Software\\Maker\\Product]\n\"Num\"=dword:zz\n\x01\x02 not a registry\n";
    WriteAll(file, garbage);

    // Read: its values are ignored, nothing is changed on disk.
    HKEY key = Create(KEY_ALL_ACCESS);
    // value starts at 7 so that the check below shows the failed query wrote nothing.
    DWORD value = 7, size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "Num", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(value, 7u);

    // First write: the old file goes aside, unchanged, and the new one holds the value.
    SetDword(key, "Num", 12);
    // rfind(prefix, 0) == 0 is a starts-with test; exactly one set-aside copy must exist and hold
    // the original bytes.
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().filename().string().rfind("user.reg.bad-", 0) == 0) {
            ++aside;
            EXPECT_EQ(ReadAll(entry.path()), garbage);
        }
    EXPECT_EQ(aside, 1);
    // size is reset because each query overwrites it.
    size = 4;
    EXPECT_EQ(RegQueryValueExA(key, "Num", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 12u);
    RegCloseKey(key);
}

// Writes `count` values named <prefix><i> to the test key, one call each, from a child process.
pid_t WriteInChild(const char* prefix, int first, int count) {
    // The parent gets the child's pid back; a failed fork returns -1, which also goes back to the
    // caller. Only the child continues below.
    pid_t child = fork();
    if (child != 0) return child;
    HKEY key = nullptr;
    // _exit codes tell the parent what went wrong: 2 if the key could not be opened, 3 if a write
    // failed, 0 if all were written; _exit also skips the test framework's exit handlers in the
    // child.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        _exit(2);
    for (int i = first; i < first + count; ++i) {
        std::string name = Name(prefix, i);
        // Each value holds its own index, so V12 stores 12.
        DWORD value = static_cast<DWORD>(i);
        if (RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4) != ERROR_SUCCESS)
            _exit(3);
    }
    _exit(0);
}

// A writer child that is killed when the test leaves, whichever way it leaves.
struct Writer {
    // A pid of zero or below means there is nothing to kill; the test sets it to 0 after reaping
    // the child itself, so the destructor does not kill or wait a second time.
    pid_t pid;
    ~Writer() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Reads and parses the current-user file. A parse failure is reported but not fatal, and whatever
// was parsed is returned; error must not be null.
platform::registry::RegistryText ParseStore(std::string* error) {
    platform::registry::RegistryText registry;
    EXPECT_TRUE(platform::registry::ParseRegistryText(ReadAll(platform::testing::RegistryFile(HKEY_CURRENT_USER)),
                                                      &registry, error))
        << *error;
    return registry;
}

// Both children write 300 differently named values to one key; a lost update shows up as fewer
// than the 600 values checked below.
TEST_F(RegistryTest, TwoProcessesWritingOneKeyLoseNothing) {
    constexpr int kEach = 300;
    pid_t a = WriteInChild("A", 0, kEach);
    pid_t b = WriteInChild("B", 0, kEach);
    for (pid_t child : {a, b}) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::string error;
    auto registry = ParseStore(&error);
    const auto* key = registry.FindKey(kKey);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->values.size(), 2u * kEach);
    for (const char* prefix : {"A", "B"})
        for (int i = 0; i < kEach; ++i)
            EXPECT_NE(platform::registry::FindValue(*key, Name(prefix, i)), nullptr) << prefix << i;
}

// Each round forks a writer, lets it run, kills it, and checks that the file held only whole
// states and kept the writes that finished.
TEST_F(RegistryTest, AProcessKilledWhileWritingLeavesAWholeFile) {
    // A large value makes every write long, so the kills land inside writes.
    const std::vector<BYTE> bulk(256 * 1024, 0x5a);
    HKEY key = Create(KEY_ALL_ACCESS);
    ASSERT_EQ(RegSetValueExA(key, "Bulk", 0, REG_BINARY, bulk.data(), static_cast<DWORD>(bulk.size())), ERROR_SUCCESS);
    RegCloseKey(key);

    // Counts V values already known to be in the file; each round's child starts naming at this
    // index, so names run on from V0 across rounds.
    int written = 0;
    for (int round = 0; round < 5; ++round) {
        // One million writes is far more than can finish before the kill; the poll below fails the
        // test if the child exits on its own.
        Writer writer{WriteInChild("V", written, 1000000)};
        pid_t child = writer.pid;
        // Wait for this round's writes to start (every file read must be whole), then kill the
        // writer wherever it is.
        std::string error;
        // Every poll must parse without error, so a file caught half-written while the child runs
        // fails here.
        while (true) {
            ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the writer ended by itself";
            auto registry = ParseStore(&error);
            ASSERT_TRUE(error.empty()) << error;
            const auto* found = registry.FindKey(kKey);
            ASSERT_NE(found, nullptr);
            // The key holds Bulk plus the V values, and the bar rises by one each round. In round
            // 0 with written 0 the loop ends at two values, Bulk and V0; in round 2 with written
            // 40 it waits for more than 43.
            if (static_cast<int>(found->values.size()) > 1 + written + round) break;
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        // The child is already reaped, so the guard is disarmed.
        writer.pid = 0;

        // The file holds the large value and exactly the writes that completed, in order.
        auto registry = ParseStore(&error);
        const auto* found = registry.FindKey(kKey);
        ASSERT_NE(found, nullptr);
        ASSERT_GT(found->values.size(), 1u);
        // Bulk was written before any child ran, so it must stay first.
        EXPECT_EQ(found->values[0].data, bulk);
        int count = static_cast<int>(found->values.size()) - 1;
        ASSERT_GT(count, written);
        // Names must run V0, V1, … with no gap, so every write in the file is whole and in the
        // order made.
        for (int i = 0; i < count; ++i) ASSERT_EQ(found->values[1 + i].name, Name("V", i));
        written = count;
    }
}

}  // namespace
