#pragma once
// Test hook of the registry: the store's files live in a test directory.
#include <cstddef>
#include <string>

#include "platform/winreg.h"

namespace platform::testing {

// HKEY_CURRENT_USER becomes <directory>/user.reg and HKEY_LOCAL_MACHINE <directory>/system.reg
// (still read-only through the API; a test seeds it by writing the file). A directory that
// cannot be created makes every write fail, as a key that cannot be written.
void SetRegistryDirectory(const std::string& directory);

// The file that holds a root key (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE).
std::string RegistryFile(HKEY root);

// Key handles opened and not yet closed; the root keys are not counted.
std::size_t OpenRegistryKeys();

}  // namespace platform::testing
