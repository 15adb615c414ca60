#pragma once
// The text form of a registry file, readable and editable by hand:
//
//   ; comment
//   [Software\Maker\Product]
//   "Count"=dword:0000000a
//   "Id"=hex:01,02,ff
//   "Path"="C:\\media\\"          (REG_SZ; escapes \\ \" \n \r \t \xHH)
//   "Search"=expand:"%HOME%"      (REG_EXPAND_SZ)
//   @="default value"
//   "Other"=hex(7):61,00,00      (any other type, or data the forms above cannot show)
//
// Key and value names match without regard to case. Read also: a UTF-8 byte-order mark, a
// `; comment` after a value, and the type words in any case; written in the form above.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/wintypes.h"

namespace platform::registry {

struct Value {
    std::string name;  // "" is the key's default value
    DWORD type = 0;
    std::vector<BYTE> data;
};

// Names compared without regard to ASCII case, whatever the locale, so an index stays valid.
struct FoldedHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const;
};
struct FoldedEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// The members are read freely but changed only through AddKey and SetValue, which keep the
// indexes.
struct Key {
    std::string path;  // components joined by '\', "" for the root
    std::vector<Value> values;  // in the order they were first written
    // Made once a key holds many values; a few are found sooner by looking at each.
    std::unique_ptr<std::unordered_map<std::string, size_t, FoldedHash, FoldedEqual>> valueIndex;
};

// Moved, never copied: the key index points into the keys, which stay where they are.
struct RegistryText {
    RegistryText() = default;
    RegistryText(RegistryText&&) = default;
    RegistryText& operator=(RegistryText&&) = default;

    std::deque<Key> keys;  // in the order they were first written
    // Every key's path and every path above one, each to its key in `keys` (kNoKey for a path
    // that is only above others).
    std::unordered_map<std::string_view, size_t, FoldedHash, FoldedEqual> keyIndex;
    static constexpr size_t kNoKey = static_cast<size_t>(-1);

    Key* FindKey(std::string_view path);
    const Key* FindKey(std::string_view path) const;
    // The key itself or one below it is present (keys exist with their subkeys).
    bool KeyExists(std::string_view path) const;
    Key& AddKey(std::string path);
};

const Value* FindValue(const Key& key, std::string_view name);
void SetValue(Key& key, Value value);

// A key path with its components joined by single '\' (empty components dropped); false for a
// path with control characters, which the file cannot hold.
bool NormaliseKeyPath(std::string_view path, std::string* out);

// false, with the line and the reason in `error`, when the text does not parse; `out` is then
// left as it was.
bool ParseRegistryText(std::string_view text, RegistryText* out, std::string* error);
std::string FormatRegistryText(const RegistryText& registry);

}  // namespace platform::registry
