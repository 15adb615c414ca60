#include "resources/accelerators.h"

#include "resources/table.h"

namespace platform {

EmbeddedAccelerators::EmbeddedAccelerators(unsigned id, std::span<const ACCEL> entries) {
    resources::TheTable().accelerators[id].assign(entries.begin(), entries.end());
}

}  // namespace platform

namespace platform::resources {

std::span<const ACCEL> AcceleratorEntries(HACCEL table) {
    auto* wanted = reinterpret_cast<std::vector<ACCEL>*>(table);
    for (auto& [id, entries] : TheTable().accelerators)
        if (&entries == wanted) return entries;
    return {};
}

}  // namespace platform::resources

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
    unsigned id = 0;
    if (!platform::resources::IsProgram(instance) || !platform::resources::IntegerId(name, &id)) return nullptr;
    auto& tables = platform::resources::TheTable().accelerators;
    auto found = tables.find(id);
    return found == tables.end() ? nullptr : reinterpret_cast<HACCEL>(&found->second);
}
