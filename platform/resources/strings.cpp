/*
 * Keeps string resources by id, where a later entry with the same id wins, and LoadStringA copies
 * them out truncated to fit.
 */
#include <algorithm>
#include <cstring>

#include "resources/table.h"

namespace platform {

EmbeddedStrings::EmbeddedStrings(std::span<const StringResource> strings) {
    for (const StringResource& entry : strings) resources::TheTable().strings[entry.id] = entry.text;
}

}  // namespace platform

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int capacity) {
    if (!buffer || capacity <= 0) return 0;
    // Emptied first, so every failure below leaves an empty string.
    buffer[0] = '\0';
    if (!platform::resources::IsProgram(instance)) return 0;
    auto& strings = platform::resources::TheTable().strings;
    auto found = strings.find(id);
    if (found == strings.end()) return 0;
    // At most capacity-1 bytes are copied and the count excludes the terminator: "Open" into a
    // capacity of 3 gives "Op" and returns 2.
    size_t length = std::min(std::strlen(found->second), static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, found->second, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}
