#pragma once
// Test hooks of the platform layer: for tests only, never for the system's code.
#include "platform/testing/kernel.h"
#include "platform/testing/registry.h"
#include "platform/testing/display.h"
#include "platform/testing/user.h"
#include "platform/testing/d3d9.h"
#include "platform/testing/controls.h"
