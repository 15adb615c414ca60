#include <algorithm>

#include "app/saver_app.h"

namespace {

// A value of exactly 4 bytes, of whatever type, replaces the field; anything else leaves it.
void ReadValue(HKEY key, const char* name, uint32_t& field) {
    uint32_t value = 0;
    DWORD size = sizeof value;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        size == sizeof value)
        field = value;
}

void WriteValue(HKEY key, const char* name, uint32_t value) {
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

}  // namespace

// The key is created when missing; a key that cannot be opened leaves every setting as it was.
HRESULT SaverApp::LoadSettings() {
    HKEY key = nullptr;
    const LONG opened = RegCreateKeyExA(HKEY_CURRENT_USER, registryPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_READ, nullptr, &key, nullptr);
    if (opened != ERROR_SUCCESS) return opened;
    ReadSceneOptions(key);
    ReadLightAndParticleCount(key);
    ReadScreenSettings(key);
    return RegCloseKey(key);
}

void SaverApp::ReadSceneOptions(HKEY key) {
    ReadValue(key, settings::kGlow, settings.glow);
    ReadValue(key, settings::kExitOnMouse, settings.exitOnMouse);
    ReadValue(key, settings::kJellyfishCount, settings.jellyfishCount);
    settings.jellyfishCount = std::clamp(settings.jellyfishCount, settings::kMinJellyfish, settings::kMaxJellyfish);
}

// Stored negative numbers read as large ones and are limited to the maximum.
void SaverApp::ReadLightAndParticleCount(HKEY key) {
    ReadValue(key, settings::kLight, settings.light);
    settings.light = std::min(settings.light, settings::kMaxLight);
    ReadValue(key, settings::kParticleCount, settings.particleCount);
    settings.particleCount = std::min(settings.particleCount, settings::kMaxParticles);
}

// "Light" is never written.
void SaverApp::WriteSettings() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, registryPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    WriteValue(key, settings::kGlow, settings.glow);
    WriteValue(key, settings::kExitOnMouse, settings.exitOnMouse);
    WriteValue(key, settings::kJellyfishCount, settings.jellyfishCount);
    WriteValue(key, settings::kParticleCount, settings.particleCount);
    RegCloseKey(key);
}

void SaverApp::SaveScreenSettings() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, registryPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    WriteScreenSettings(key);
    RegCloseKey(key);
}
