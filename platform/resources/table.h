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
};

Table& TheTable();

// Whether `module` is the program's own (or null, which means the same).
bool IsProgram(HMODULE module);

// The integer id a resource name stands for; false for names given as text.
bool IntegerId(LPCSTR name, unsigned* id);

}  // namespace platform::resources
