#pragma once
// The files behind the root keys. Reads see a whole file (writes replace it by rename), parsed
// once and reused while the file stays the same on disk; writes run under a lock on the file's
// current content, read again, so concurrent writers lose nothing.
#include <functional>
#include <memory>
#include <string>

#include "registry/registry_text.h"
#include "platform/winreg.h"

namespace platform::registry {

// The file of HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE ("" for other keys).
std::string FileOf(HKEY root);

// The file's content: empty when it is missing, cannot be read or does not parse (the last two
// said once on stderr, and again only after the file was read soundly or written).
std::shared_ptr<const RegistryText> Read(const std::string& file);

// Applies `change` to the file's current content and writes the result back when `change`
// returns true. A file that does not parse is first kept aside. false, said on stderr, when it
// cannot be written (once for as long as the reason stays the same).
bool Update(const std::string& file, const std::function<bool(RegistryText&)>& change);

}  // namespace platform::registry
