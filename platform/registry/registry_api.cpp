// The registry calls over the store. HKEY_LOCAL_MACHINE is read-only; a handle carries the
// access it was opened with, and a call outside it fails with ERROR_ACCESS_DENIED.
#include <cstring>
#include <set>
#include <string>

#include "platform/testing/registry.h"
#include "registry/store.h"

namespace {

using platform::registry::RegistryText;

// A handle's target: the root it lives in, its normalised path and the access requested at
// opening. NewHandle allocates it and only RegCloseKey frees it.
struct OpenKey {
    HKEY root;
    std::string path;
    REGSAM access;
};

// Holds every live handle, so a pointer passed in is looked up here before it is read as an
// OpenKey.
std::set<OpenKey*>& Handles() {
    static std::set<OpenKey*> handles;
    return handles;
}

bool IsRoot(HKEY key) { return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE; }

constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

// The key a handle stands for: its root, path and access (a root key has every right).
bool Describe(HKEY key, OpenKey* out) {
    if (IsRoot(key)) {
        *out = {key, "", KEY_ALL_ACCESS};
    } else {
        auto* open = reinterpret_cast<OpenKey*>(key);
        if (!Handles().count(open)) return false;
        *out = *open;
    }
    // Write rights are stripped for HKEY_LOCAL_MACHINE even on the root itself, so its handles can
    // never set values or create keys.
    if (out->root == HKEY_LOCAL_MACHINE) out->access &= ~kWriteRights;
    return true;
}

// The full path of `subKey` below `parent`.
bool Below(const OpenKey& parent, LPCSTR subKey, std::string* path) {
    std::string joined = parent.path;
    // A null or empty subKey names the parent key itself.
    if (subKey && *subKey) {
        joined += '\\';
        joined += subKey;
    }
    // A path that NormaliseKeyPath rejects makes the calling function return
    // ERROR_INVALID_PARAMETER.
    return platform::registry::NormaliseKeyPath(joined, path);
}

HKEY NewHandle(HKEY root, std::string path, REGSAM access) {
    auto* open = new OpenKey{root, std::move(path), access};
    Handles().insert(open);
    return reinterpret_cast<HKEY>(open);
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    OpenKey parent;
    std::string path;
    if (!result) return ERROR_INVALID_PARAMETER;
    if (!Describe(key, &parent)) return ERROR_INVALID_HANDLE;
    if (!Below(parent, subKey, &path)) return ERROR_INVALID_PARAMETER;
    // Existence is checked before access, so a missing HKEY_LOCAL_MACHINE key reports
    // ERROR_FILE_NOT_FOUND even when write rights were asked for.
    if (!platform::registry::Read(platform::registry::FileOf(parent.root))->KeyExists(path)) return ERROR_FILE_NOT_FOUND;
    if (parent.root == HKEY_LOCAL_MACHINE && (access & kWriteRights)) return ERROR_ACCESS_DENIED;
    *result = NewHandle(parent.root, path, access);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, LPSECURITY_ATTRIBUTES, PHKEY result,
                     LPDWORD disposition) {
    OpenKey parent;
    std::string path;
    if (!result) return ERROR_INVALID_PARAMETER;
    if (!Describe(key, &parent)) return ERROR_INVALID_HANDLE;
    if (!Below(parent, subKey, &path)) return ERROR_INVALID_PARAMETER;
    std::string file = platform::registry::FileOf(parent.root);
    bool existed = platform::registry::Read(file)->KeyExists(path);
    // HKEY_LOCAL_MACHINE never gains keys: a missing key or a request for write rights is refused
    // before any update.
    if (parent.root == HKEY_LOCAL_MACHINE && (!existed || (access & kWriteRights))) return ERROR_ACCESS_DENIED;
    if (!existed) {
        // Creating a key needs KEY_CREATE_SUB_KEY on the parent, but an existing key is opened
        // whatever the parent's rights.
        if (!(parent.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        bool created = false;
        // Another process may have made it in the meantime: decided again under the lock.
        bool written = platform::registry::Update(file, [&](RegistryText& registry) {
            if (registry.KeyExists(path)) return false;
            registry.AddKey(path);
            created = true;
            return true;
        });
        if (!written) return ERROR_ACCESS_DENIED;
        // created stays false when the key turned up under the lock, so the caller is then told
        // the key was opened, not created.
        existed = !created;
    }
    if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = NewHandle(parent.root, path, access);
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    OpenKey open;
    if (!Describe(key, &open)) return ERROR_INVALID_HANDLE;
    if (!(open.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    auto registry = platform::registry::Read(platform::registry::FileOf(open.root));
    const platform::registry::Key* found = registry->FindKey(open.path);
    // A null name reads the key's default value, stored under the empty name.
    const platform::registry::Value* value = found ? platform::registry::FindValue(*found, name ? name : "") : nullptr;
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    auto needed = static_cast<DWORD>(value->data.size());
    // For example, a value of 8 bytes with *size 4 sets *size to 8 and returns ERROR_MORE_DATA;
    // with data null, the same call just reports the 8.
    if (data && *size < needed) {
        // The caller's buffer stays as it was.
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data && needed) std::memcpy(data, value->data.data(), needed);
    if (size) *size = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    OpenKey open;
    if (!Describe(key, &open)) return ERROR_INVALID_HANDLE;
    if (!(open.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    // Null data is accepted only with size 0, which stores an empty value.
    if (!data && size) return ERROR_INVALID_PARAMETER;
    // The bytes are copied into the vector before Update runs, so the lambda reads no caller
    // memory.
    platform::registry::Value value{name ? name : "", type, std::vector<BYTE>(data, data + size)};
    bool written = platform::registry::Update(platform::registry::FileOf(open.root), [&](RegistryText& registry) {
        platform::registry::SetValue(registry.AddKey(open.path), value);
        return true;
    });
    return written ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegCloseKey(HKEY key) {
    // Root keys are never allocated, so closing one succeeds and does nothing.
    if (IsRoot(key)) return ERROR_SUCCESS;
    auto* open = reinterpret_cast<OpenKey*>(key);
    // A second close of the same handle finds it gone from the set and is refused, with no second
    // delete.
    if (!Handles().erase(open)) return ERROR_INVALID_HANDLE;
    delete open;
    return ERROR_SUCCESS;
}

namespace platform::testing {

// Counts the handles opened and not yet closed.
std::size_t OpenRegistryKeys() { return Handles().size(); }

}  // namespace platform::testing
