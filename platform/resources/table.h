#pragma once
// The table the resource script fills (at static initialisation) and the resource calls read.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/resource_table.h"

namespace platform::resources {

struct CustomResource {
    const void* data;
    DWORD size;
};

struct Icon {
    std::vector<IconImage> (*draw)();
    std::vector<IconImage> images;  // drawn on first LoadIconA
    bool drawn = false;
};

struct Table {
    std::map<std::pair<std::string, unsigned>, CustomResource> custom;  // type name in upper case
    std::map<unsigned, const char*> strings;
    std::map<unsigned, std::vector<ACCEL>> accelerators;
    std::map<unsigned, Icon> icons;
    std::map<unsigned, std::vector<unsigned char>> dialogs;  // compiled; found through `custom`
};

Table& TheTable();

// The key of an integer resource type among the custom ones ("#5" for RT_DIALOG).
std::string IntegerTypeName(unsigned type);

// Whether `module` is the program's own (or null, which means the same).
bool IsProgram(HMODULE module);

// The integer id a resource name stands for; false for names given as text.
bool IntegerId(LPCSTR name, unsigned* id);

// The entry of the program's `entries` that a module and a resource name select; null when
// there is none.
template <typename Map>
typename Map::mapped_type* FindById(Map& entries, HMODULE module, LPCSTR name) {
    unsigned id = 0;
    if (!IsProgram(module) || !IntegerId(name, &id)) return nullptr;
    auto found = entries.find(id);
    return found == entries.end() ? nullptr : &found->second;
}

// The entry a handle points to; null for a handle that is none of `entries`.
template <typename Map>
typename Map::mapped_type* FindByHandle(Map& entries, const void* handle) {
    for (auto& [key, entry] : entries)
        if (static_cast<const void*>(&entry) == handle) return &entry;
    return nullptr;
}

}  // namespace platform::resources
