// Any text either fails to parse or parses to an indexed registry that formats and parses back to
// itself.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "registry/registry_text.h"

namespace {

// Compares two parses key by key and value by value, in order, by path, name, type and data. Any
// difference in count or order makes them unequal.
bool Same(const platform::registry::RegistryText& a, const platform::registry::RegistryText& b) {
    if (a.keys.size() != b.keys.size()) return false;
    for (size_t i = 0; i < a.keys.size(); ++i) {
        const auto& x = a.keys[i];
        const auto& y = b.keys[i];
        if (x.path != y.path || x.values.size() != y.values.size()) return false;
        for (size_t j = 0; j < x.values.size(); ++j)
            if (x.values[j].name != y.values[j].name || x.values[j].type != y.values[j].type ||
                x.values[j].data != y.values[j].data)
                return false;
    }
    return true;
}

// Every key and value is found through the indexes where it is kept.
bool Indexed(const platform::registry::RegistryText& registry) {
    for (const auto& key : registry.keys) {
        // FindKey must return this very element, so a parse that kept two keys with the same path
        // fails here.
        if (registry.FindKey(key.path) != &key || !registry.KeyExists(key.path)) return false;
        for (const auto& value : key.values)
            if (platform::registry::FindValue(key, value.name) != &value) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::registry::RegistryText first;
    std::string error;
    // Input that does not parse is of no interest and returns 0. Abort is how a broken property is
    // reported to the fuzzer.
    if (!platform::registry::ParseRegistryText(std::string_view(reinterpret_cast<const char*>(data), size), &first,
                                               &error))
        return 0;
    if (!Indexed(first)) std::abort();
    std::string text = platform::registry::FormatRegistryText(first);
    platform::registry::RegistryText second;
    // The second parse must succeed, equal the first and format to the same text, which makes the
    // formatted text a fixed point of parsing followed by formatting.
    if (!platform::registry::ParseRegistryText(text, &second, &error) || !Same(first, second) ||
        platform::registry::FormatRegistryText(second) != text)
        std::abort();
    return 0;
}
