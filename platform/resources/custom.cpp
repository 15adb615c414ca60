// Custom resources: a type by name and an integer id.
#include <cctype>
#include <string>

#include "platform/winbase.h"
#include "resources/table.h"

namespace {

// Type names are stored and looked up in upper case, so "Data" and "DATA" find the same resource.
std::string UpperCase(const char* text) {
    std::string result = text;
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// A handle is the address of a CustomResource inside the table. The lookup walks every entry
// comparing addresses, so any other pointer gives null.
platform::resources::CustomResource* FromHandle(const void* handle) {
    return platform::resources::FindByHandle(platform::resources::TheTable().custom, handle);
}

}  // namespace

namespace platform {

namespace resources {
// An integer type gets '#' and its decimal digits as its key; type 10 gives "#10".
std::string IntegerTypeName(unsigned type) {
    std::string name(1, '#');
    name += std::to_string(type);
    return name;
}
}  // namespace resources

EmbeddedResource::EmbeddedResource(const char* typeName, unsigned id, const void* data, std::size_t size) {
    // Registering again under the same type and id replaces the entry, and the size is narrowed to
    // DWORD.
    resources::TheTable().custom[{UpperCase(typeName), id}] = {data, static_cast<DWORD>(size)};
}

}  // namespace platform

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    unsigned id = 0;
    // Only integer ids in the program's own module are looked up. Another module, a null type or a
    // name given as text all fail here with ERROR_RESOURCE_TYPE_NOT_FOUND.
    if (!platform::resources::IsProgram(module) || !type || !platform::resources::IntegerId(name, &id)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    auto& custom = platform::resources::TheTable().custom;
    std::string typeName = IS_INTRESOURCE(type)
                               ? platform::resources::IntegerTypeName(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(type)))
                               : UpperCase(type);
    auto found = custom.find({typeName, id});
    if (found == custom.end()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // std::map elements do not move when others are inserted, so this address stays a valid
    // handle.
    return reinterpret_cast<HRSRC>(&found->second);
}

// The data of a resource is its handle: it is read-only and lives as long as the program.
HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    // The same pointer comes back, so LockResource accepts either the HRSRC or this HGLOBAL.
    if (!platform::resources::IsProgram(module) || !FromHandle(resource)) return nullptr;
    return resource;
}

LPVOID LockResource(HGLOBAL data) {
    auto* resource = FromHandle(data);
    return resource ? const_cast<void*>(resource->data) : nullptr;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    // 0 for another module or for a handle that is not in the table.
    auto* found = platform::resources::IsProgram(module) ? FromHandle(resource) : nullptr;
    return found ? found->size : 0;
}
