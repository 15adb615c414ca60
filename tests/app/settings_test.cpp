/*
 * Checks how SaverApp loads and writes its settings under kKey, each test against an empty
 * registry in its own scratch folder. Values are planted with Store or StoreDword and read through
 * a fresh SaverApp's LoadSettings, or written by WriteSettings and read back with ReadDwordValue.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/saver_app.h"
#include "platform/testing.h"
#include "registry_values.h"
#include "scratch_folder.h"

namespace {

constexpr const char* kKey = "Software\\Quarnel\\Oceliva";

// Every test gets an empty registry of its own.
class SceneSettings : public ::testing::Test {
protected:
    // Members are built before this body runs, so scratch already exists when the registry is
    // pointed at it.
    SceneSettings() { platform::testing::SetRegistryDirectory(scratch.path().string()); }

    // Creates the key if it is missing; a failed create ends this helper through ASSERT_EQ, not
    // the calling test.
    static void Store(const char* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    static void StoreDword(const char* name, DWORD value) { Store(name, REG_DWORD, &value, sizeof value); }

    ScratchFolder scratch{"settings"};
};

// With no key at all, loading still reports success, keeps every default and leaves the key
// created.
TEST_F(SceneSettings, NoKeyKeepsTheDefaultsAndCreatesTheKey) {
    SaverApp app;
    EXPECT_EQ(app.LoadSettings(), ERROR_SUCCESS);
    EXPECT_EQ(app.settings.glow, 1u);
    EXPECT_EQ(app.settings.jellyfishCount, 1u);
    EXPECT_EQ(app.settings.exitOnMouse, 0u);
    EXPECT_EQ(app.settings.light, 20u);
    EXPECT_EQ(app.settings.particleCount, 8000u);
    EXPECT_TRUE(KeyExists(kKey));
}

TEST_F(SceneSettings, StoredValuesAreLimitedNotRejected) {
    struct Case {
        const char* name;
        DWORD stored;
        uint32_t SaverSettings::*field;
        uint32_t expected;
    };
    // Jellyfish count is held to 1..64, particles to at most 20000 with 0 allowed, and Light to
    // 100. 0xFFFFFFFF is read as unsigned, so it gives 64, not 1, while Glow and ExitonMouse keep
    // 2.
    const Case cases[] = {
        {"Num", 0, &SaverSettings::jellyfishCount, 1},
        {"Num", 65, &SaverSettings::jellyfishCount, 64},
        {"Num", 0xFFFFFFFFu, &SaverSettings::jellyfishCount, 64},
        {"Num", 12, &SaverSettings::jellyfishCount, 12},
        {"NumofP", 25000, &SaverSettings::particleCount, 20000},
        {"NumofP", 0, &SaverSettings::particleCount, 0},
        {"NumofP", 0xFFFFFFF6u, &SaverSettings::particleCount, 20000},
        {"Light", 500, &SaverSettings::light, 100},
        {"Glow", 2, &SaverSettings::glow, 2},
        {"ExitonMouse", 2, &SaverSettings::exitOnMouse, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stored));
        StoreDword(c.name, c.stored);
        SaverApp app;
        app.LoadSettings();
        EXPECT_EQ(app.settings.*c.field, c.expected);
    }
}

// Only the size counts: a 4-byte REG_BINARY reads as 7, while the 5 bytes of "1234" with its
// terminator and the 2-byte value keep the defaults.
TEST_F(SceneSettings, OnlyFourByteValuesOfAnyTypeAreRead) {
    const DWORD four = 7;
    Store("Num", REG_BINARY, &four, 4);
    Store("NumofP", REG_SZ, "1234", 5);
    const unsigned char two[2] = {9, 0};
    Store("Glow", REG_BINARY, two, 2);
    SaverApp app;
    app.LoadSettings();
    EXPECT_EQ(app.settings.jellyfishCount, 7u);
    EXPECT_EQ(app.settings.particleCount, 8000u) << "a string is longer than 4 bytes";
    EXPECT_EQ(app.settings.glow, 1u) << "a short value is not taken in part";
}

TEST_F(SceneSettings, WritingStoresFourDwordsAndNeverLight) {
    SaverApp app;
    // In member order: glow 0, jellyfish 9, exitOnMouse 1, light 77, particles 1500.
    app.settings = {0, 9, 1, 77, 1500};
    app.WriteSettings();
    EXPECT_EQ(ReadDwordValue(kKey, "Glow"), 0u);
    EXPECT_EQ(ReadDwordValue(kKey, "ExitonMouse"), 1u);
    EXPECT_EQ(ReadDwordValue(kKey, "Num"), 9u);
    EXPECT_EQ(ReadDwordValue(kKey, "NumofP"), 1500u);
    EXPECT_EQ(ReadDwordValue(kKey, "Light"), std::nullopt);

    // A Light placed from outside survives the next write, and a later load sees 33, not the 77
    // held in memory.
    StoreDword("Light", 33);
    app.WriteSettings();
    EXPECT_EQ(ReadDwordValue(kKey, "Light"), 33u);

    SaverApp reader;
    reader.LoadSettings();
    EXPECT_EQ(reader.settings.jellyfishCount, 9u);
    EXPECT_EQ(reader.settings.light, 33u);
}

}  // namespace
