#pragma once
// The window system's access to icon pixels.
#include <vector>

#include "platform/resource_table.h"

namespace platform::resources {

// The images of an icon handle from LoadIconA, as registered; null when the handle is no icon.
const std::vector<IconImage>* IconImages(HICON icon);

}  // namespace platform::resources
