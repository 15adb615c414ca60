/*
 * Reads and writes per-monitor display preferences in registry subkeys named "Screen N" under a
 * caller's key, with N being the monitor index plus one. Each value is a DWORD except the
 * adapter's identifier GUID. Reads accept a value only at its field's exact size, and a failed
 * read leaves the field unchanged. The width, height, format and hardware preferences are read
 * only when the stored identifier matches the monitor's adapter or is absent. RememberWorkingMode
 * writes a mode that worked both into the adapter slot and under HKEY_CURRENT_USER\registryPath.
 */
#include <cstdio>
#include <cstring>

#include "host/saver_host.h"

namespace {

// Monitor index 0 gives "Screen 1"; snprintf keeps the name within the 32 bytes.
void ScreenKeyName(INT monitorIndex, char (&name)[32]) { std::snprintf(name, sizeof name, "Screen %d", monitorIndex + 1); }

// Takes a value only when it has exactly the field's size, whatever its type: a shorter value
// would overwrite part of the field.
void ReadExact(HKEY key, const char* name, void* field, DWORD fieldSize) {
    BYTE buffer[16];
    DWORD size = fieldSize;
    // The 16-byte buffer holds a GUID (16 bytes) or a DWORD (4 bytes); larger fields are refused
    // and left unchanged.
    if (fieldSize > sizeof buffer) return;
    // size starts at the field's size, so a longer value fails the query, and the size check
    // rejects a shorter one. For example, a 2-byte value read for a DWORD is ignored.
    if (RegQueryValueExA(key, name, nullptr, nullptr, buffer, &size) != ERROR_SUCCESS || size != fieldSize) return;
    std::memcpy(field, buffer, fieldSize);
}

template <typename Field>
void ReadDword(HKEY key, const char* name, Field* field) {
    // Only 4-byte fields compile here, such as BOOL, UINT or D3DFORMAT members.
    static_assert(sizeof(Field) == sizeof(DWORD));
    ReadExact(key, name, field, sizeof(DWORD));
}

void WriteDword(HKEY key, const char* name, DWORD value) {
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void WriteAdapterId(HKEY key, const GUID& id) {
    RegSetValueExA(key, "Adapter ID", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&id), sizeof id);
}

bool CreateScreenKey(HKEY parent, INT monitorIndex, HKEY* screen) {
    char name[32];
    ScreenKeyName(monitorIndex, name);
    return RegCreateKeyExA(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, screen,
                           nullptr) == ERROR_SUCCESS;
}

}  // namespace

void SaverHost::ReadScreenSettings(HKEY key) {
    ReadDword(key, "AllScreensSame", &allScreensSame);
    for (UINT m = 0; m < monitorCount; ++m) {
        const INT a = monitors[m].adapterIndex;
        // Monitors without a valid adapter index are skipped, and they have no key of their own.
        if (a < 0 || static_cast<UINT>(a) >= adapterCount) continue;
        AdapterSlot& adapter = *adapters[a];
        char name[32];
        ScreenKeyName(static_cast<INT>(m), name);
        HKEY screen = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &screen) != ERROR_SUCCESS) continue;

        GUID storedId{};
        // A missing or wrongly sized ID leaves storedId zeroed, and the test below accepts that
        // like a match.
        ReadExact(screen, "Adapter ID", &storedId, sizeof storedId);
        // Leave Black is read whichever adapter the settings were stored for.
        ReadDword(screen, "Leave Black", &adapter.leaveBlack);
        // Settings stored for another adapter would pick modes that adapter offered.
        if (storedId == adapter.identifier.DeviceIdentifier || storedId == GUID{}) {
            ReadDword(screen, "Disable Hardware", &adapter.disableHardware);
            ReadDword(screen, "Width", &adapter.preferredWidth);
            ReadDword(screen, "Height", &adapter.preferredHeight);
            ReadDword(screen, "Format", &adapter.preferredFormat);
        }
        RegCloseKey(screen);
    }
}

void SaverHost::WriteScreenSettings(HKEY key) {
    WriteDword(key, "AllScreensSame", static_cast<DWORD>(allScreensSame));
    for (UINT m = 0; m < monitorCount; ++m) {
        const INT a = monitors[m].adapterIndex;
        if (a < 0 || static_cast<UINT>(a) >= adapterCount) continue;
        const AdapterSlot& adapter = *adapters[a];
        HKEY screen = nullptr;
        // A monitor whose key cannot be created or opened is skipped without error.
        if (!CreateScreenKey(key, static_cast<INT>(m), &screen)) continue;
        WriteDword(screen, "Leave Black", static_cast<DWORD>(adapter.leaveBlack));
        WriteDword(screen, "Disable Hardware", static_cast<DWORD>(adapter.disableHardware));
        WriteDword(screen, "Width", adapter.preferredWidth);
        WriteDword(screen, "Height", adapter.preferredHeight);
        WriteDword(screen, "Format", static_cast<DWORD>(adapter.preferredFormat));
        // Storing the identifier lets a later read accept these mode values for the same adapter.
        WriteAdapterId(screen, adapter.identifier.DeviceIdentifier);
        RegCloseKey(screen);
    }
}

// After a display-mode step-down: the mode that worked becomes the monitor's preference.
void SaverHost::RememberWorkingMode(AdapterSlot* adapter, const D3DPRESENT_PARAMETERS& params) {
    // The in-memory preference changes even if the registry write below fails.
    adapter->preferredWidth = params.BackBufferWidth;
    adapter->preferredHeight = params.BackBufferHeight;
    adapter->preferredFormat = params.BackBufferFormat;

    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, registryPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    HKEY screen = nullptr;
    // The key is chosen by the adapter's monitorIndex; Leave Black and Disable Hardware are not
    // rewritten here.
    if (CreateScreenKey(key, adapter->monitorIndex, &screen)) {
        WriteDword(screen, "Width", adapter->preferredWidth);
        WriteDword(screen, "Height", adapter->preferredHeight);
        WriteDword(screen, "Format", static_cast<DWORD>(adapter->preferredFormat));
        WriteAdapterId(screen, adapter->identifier.DeviceIdentifier);
        RegCloseKey(screen);
    }
    RegCloseKey(key);
}
