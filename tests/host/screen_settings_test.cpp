/*
 * Tests how a RecordingHost saves per-monitor screen settings into registry subkeys named "Screen
 * N" (N is the monitor index plus one) and loads them back into its adapter slots. The fixture
 * builds three monitors and two adapters over a fresh registry and opens one key under
 * HKEY_CURRENT_USER. Each test either writes through WriteScreenSettings and reads the values back
 * with the path helpers, or plants subkeys with StoreScreen and then calls ReadScreenSettings. A
 * stored "Adapter ID" that names another adapter lets only "Leave Black" through.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host_test_support.h"
#include "recording_host.h"

namespace {

constexpr const char* kKey = "Software\\Test\\Screens";

// Data1 carries n, so each adapter gets its own identifier; AdapterGuid(101) is adapter 1's, which
// the tests compare byte for byte with a stored "Adapter ID".
GUID AdapterGuid(DWORD n) {
    GUID id{};
    id.Data1 = n;
    id.Data4[7] = 0x5a;
    return id;
}

// Monitors 0 and 2 are driven by adapters 0 and 1; monitor 1 has no adapter.
class ScreenSettings : public ::testing::Test {
protected:
    // The registry is reset before the key is created, so every test starts without earlier
    // subkeys. Monitor m links to adapter links[m], and each adapter's monitorIndex points back:
    // adapter 0 to monitor 0, adapter 1 to monitor 2.
    ScreenSettings() {
        UseFreshRegistry();
        host.monitorCount = 3;
        const INT links[] = {0, -1, 1};
        for (UINT m = 0; m < 3; ++m) host.monitors[m].adapterIndex = links[m];
        for (UINT a = 0; a < 2; ++a) {
            host.adapters[a] = new AdapterSlot{};
            host.adapters[a]->identifier.DeviceIdentifier = AdapterGuid(100 + a);
            host.adapters[a]->monitorIndex = a == 0 ? 0 : 2;
        }
        host.adapterCount = 2;
        RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr);
    }
    // A test that closes the key itself sets it to nullptr first, so it is not closed twice here.
    ~ScreenSettings() override { RegCloseKey(key); }

    // Creates or opens a child of the fixture key; the caller closes it, which StoreScreen does.
    HKEY Subkey(const char* name) {
        HKEY sub = nullptr;
        RegCreateKeyExA(key, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &sub, nullptr);
        return sub;
    }
    // Closes sub, so pass it a handle straight from Subkey. The identifier, when given, is stored
    // as its 16 raw bytes.
    static void StoreScreen(HKEY sub, const GUID* id) {
        WriteDwordValue(sub, "Leave Black", 1);
        WriteDwordValue(sub, "Disable Hardware", 1);
        WriteDwordValue(sub, "Width", 800);
        WriteDwordValue(sub, "Height", 600);
        WriteDwordValue(sub, "Format", D3DFMT_R5G6B5);
        if (id) RegSetValueExA(sub, "Adapter ID", 0, REG_BINARY, reinterpret_cast<const BYTE*>(id), sizeof *id);
        RegCloseKey(sub);
    }

    RecordingHost host;
    HKEY key = nullptr;
};

// Monitors 0 and 2 have adapters, so Screen 1 and Screen 3 are written and Screen 2 is not;
// adapter 1's values land in Screen 3 with AdapterGuid(101) as its ID.
TEST_F(ScreenSettings, WritesOneSubkeyPerMonitorWithAnAdapter) {
    host.allScreensSame = 1;
    AdapterSlot& second = *host.adapters[1];
    second.leaveBlack = 1;
    second.preferredWidth = 1280;
    second.preferredHeight = 1024;
    second.preferredFormat = D3DFMT_X8R8G8B8;
    host.WriteScreenSettings(key);
    // The key is closed before the values are read back by path.
    RegCloseKey(key);
    key = nullptr;

    EXPECT_EQ(ReadDwordValue(kKey, "AllScreensSame"), 1u);
    EXPECT_TRUE(KeyExists("Software\\Test\\Screens\\Screen 1"));
    EXPECT_FALSE(KeyExists("Software\\Test\\Screens\\Screen 2"));
    const char* screen3 = "Software\\Test\\Screens\\Screen 3";
    EXPECT_EQ(ReadDwordValue(screen3, "Leave Black"), 1u);
    EXPECT_EQ(ReadDwordValue(screen3, "Disable Hardware"), 0u);
    EXPECT_EQ(ReadDwordValue(screen3, "Width"), 1280u);
    EXPECT_EQ(ReadDwordValue(screen3, "Height"), 1024u);
    EXPECT_EQ(ReadDwordValue(screen3, "Format"), static_cast<DWORD>(D3DFMT_X8R8G8B8));
    auto id = ReadValue(screen3, "Adapter ID");
    // Asserted first, so memcmp never reads past a shorter value.
    ASSERT_TRUE(id && id->size() == 16);
    const GUID expected = AdapterGuid(101);
    EXPECT_EQ(std::memcmp(id->data(), &expected, 16), 0);
}

TEST_F(ScreenSettings, WrittenSettingsReadBack) {
    AdapterSlot& first = *host.adapters[0];
    first.disableHardware = 1;
    first.preferredWidth = 1024;
    first.preferredHeight = 768;
    first.preferredFormat = D3DFMT_R5G6B5;
    host.WriteScreenSettings(key);

    // The reader copies the topology and the adapter slots, then clears the two fields so their
    // expected values can only come from the registry.
    RecordingHost reader;
    reader.monitorCount = host.monitorCount;
    for (UINT m = 0; m < 3; ++m) reader.monitors[m] = host.monitors[m];
    for (UINT a = 0; a < 2; ++a) reader.adapters[a] = new AdapterSlot(*host.adapters[a]);
    reader.adapterCount = 2;
    reader.adapters[0]->disableHardware = 0;
    reader.adapters[0]->preferredWidth = 0;
    reader.ReadScreenSettings(key);
    EXPECT_EQ(reader.adapters[0]->disableHardware, 1);
    EXPECT_EQ(reader.adapters[0]->preferredWidth, 1024u);
    EXPECT_EQ(reader.adapters[0]->preferredFormat, D3DFMT_R5G6B5);
}

// Screen 1 belongs to adapter 0, but its stored ID is another adapter's: leaveBlack is taken and
// the other fields keep their defaults.
TEST_F(ScreenSettings, AnotherAdaptersSettingsGiveOnlyLeaveBlack) {
    const GUID other = AdapterGuid(999);
    StoreScreen(Subkey("Screen 1"), &other);
    host.ReadScreenSettings(key);
    const AdapterSlot& first = *host.adapters[0];
    EXPECT_EQ(first.leaveBlack, 1);
    EXPECT_EQ(first.disableHardware, 0);
    EXPECT_EQ(first.preferredWidth, 0u);
    EXPECT_EQ(first.preferredFormat, D3DFMT_UNKNOWN);
}

// A Screen 1 with no ID applies to adapter 0, and a Screen 3 holding adapter 1's own ID applies to
// adapter 1.
TEST_F(ScreenSettings, SettingsWithoutAdapterIdOrWithOwnIdAreTaken) {
    StoreScreen(Subkey("Screen 1"), nullptr);
    const GUID own = AdapterGuid(101);
    StoreScreen(Subkey("Screen 3"), &own);
    host.ReadScreenSettings(key);
    for (UINT a = 0; a < 2; ++a) {
        const AdapterSlot& adapter = *host.adapters[a];
        EXPECT_EQ(adapter.leaveBlack, 1);
        EXPECT_EQ(adapter.disableHardware, 1);
        EXPECT_EQ(adapter.preferredWidth, 800u);
        EXPECT_EQ(adapter.preferredHeight, 600u);
        EXPECT_EQ(adapter.preferredFormat, D3DFMT_R5G6B5);
    }
}

// Screen 2 is monitor 1's, which has no adapter, so reading it sets nothing.
TEST_F(ScreenSettings, MonitorWithoutAdapterIsNeitherReadNorWritten) {
    StoreScreen(Subkey("Screen 2"), nullptr);
    host.ReadScreenSettings(key);  // nothing to read into, and no crash
    for (UINT a = 0; a < 2; ++a) EXPECT_EQ(host.adapters[a]->leaveBlack, 0);
    HKEY emptyKey = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Test\\Other", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                    nullptr, &emptyKey, nullptr);
    // Unlinking adapter 1 from monitor 2 on both sides leaves only Screen 1 to write; a separate
    // key keeps the planted Screen 2 from the result.
    host.adapters[1]->monitorIndex = -1;
    host.monitors[2].adapterIndex = -1;
    host.WriteScreenSettings(emptyKey);
    RegCloseKey(emptyKey);
    EXPECT_TRUE(KeyExists("Software\\Test\\Other\\Screen 1"));
    EXPECT_FALSE(KeyExists("Software\\Test\\Other\\Screen 2"));
    EXPECT_FALSE(KeyExists("Software\\Test\\Other\\Screen 3"));
}

// A 2-byte string for Leave Black is ignored. The 8-byte ID is read as missing, so Screen 1 still
// applies to adapter 0. Width's 4 bytes read little-endian as 0x0320 = 800. Height's 8 bytes are
// ignored, so the preset 33 stays.
TEST_F(ScreenSettings, ValuesOfTheWrongSizeLeaveTheirFields) {
    HKEY sub = Subkey("Screen 1");
    RegSetValueExA(sub, "Leave Black", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
    const BYTE shortId[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    RegSetValueExA(sub, "Adapter ID", 0, REG_BINARY, shortId, sizeof shortId);  // read as missing: all zero
    const BYTE fourBytes[4] = {0x20, 0x03, 0, 0};
    RegSetValueExA(sub, "Width", 0, REG_BINARY, fourBytes, sizeof fourBytes);  // any type of 4 bytes counts
    const BYTE eightBytes[8] = {1, 0, 0, 0, 1, 0, 0, 0};
    RegSetValueExA(sub, "Height", 0, REG_BINARY, eightBytes, sizeof eightBytes);
    RegCloseKey(sub);
    WriteDwordValue(key, "AllScreensSame", 7);
    host.adapters[0]->preferredHeight = 33;

    host.ReadScreenSettings(key);
    // AllScreensSame is taken as stored, 7, not cut down to 0 or 1.
    EXPECT_EQ(host.allScreensSame, 7);
    EXPECT_EQ(host.adapters[0]->leaveBlack, 0);
    EXPECT_EQ(host.adapters[0]->preferredWidth, 800u);
    EXPECT_EQ(host.adapters[0]->preferredHeight, 33u);
}

}  // namespace
