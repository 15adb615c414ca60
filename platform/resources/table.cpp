/*
 * A function-local static holds the table, so registrations that run during static initialisation
 * in any file find it already constructed.
 */
#include "resources/table.h"

#include "platform/winbase.h"

namespace platform::resources {

Table& TheTable() {
    static Table table;
    return table;
}

bool IsProgram(HMODULE module) { return !module || module == GetModuleHandleA(nullptr); }

bool IntegerId(LPCSTR name, unsigned* id) {
    if (!IS_INTRESOURCE(name)) return false;
    *id = static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name));
    return true;
}

}  // namespace platform::resources
