#pragma once
// The window system's access to the entries of an accelerator table from LoadAcceleratorsA.
#include <span>

#include "platform/winres.h"

namespace platform::resources {

// The entries in order; empty when the handle is no table of the resource script.
std::span<const ACCEL> AcceleratorEntries(HACCEL table);

}  // namespace platform::resources
