/*
 * Keeps the resource script's accelerator tables by id and gives out the address of each stored
 * vector as its HACCEL. AcceleratorEntries turns a handle back into entries by matching that
 * address.
 */
#include "resources/accelerators.h"

#include "resources/table.h"

namespace platform {

EmbeddedAccelerators::EmbeddedAccelerators(unsigned id, std::span<const ACCEL> entries) {
    // A second registration under the same id replaces the earlier entries.
    resources::TheTable().accelerators[id].assign(entries.begin(), entries.end());
}

}  // namespace platform

namespace platform::resources {

std::span<const ACCEL> AcceleratorEntries(HACCEL table) {
    const std::vector<ACCEL>* entries = FindByHandle(TheTable().accelerators, table);
    return entries ? std::span<const ACCEL>(*entries) : std::span<const ACCEL>();
}

}  // namespace platform::resources

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
    auto* table = platform::resources::FindById(platform::resources::TheTable().accelerators, instance, name);
    // Null when the module is not the program's, the name is text or the id is unknown.
    return reinterpret_cast<HACCEL>(table);
}
