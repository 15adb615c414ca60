#pragma once
// A dialog template read from its binary layout (classic or extended).
#include <cstddef>
#include <string>
#include <vector>

#include "platform/windlg.h"

namespace platform::controls {

struct ItemTemplate {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;
    std::string className, text;
};

struct DialogTemplateInfo {
    bool extended = false;
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    WORD pointSize = 0;
    std::string typeface;
    std::vector<ItemTemplate> items;
};

// `size` bounds the read; templates handed over by pointer alone pass SIZE_MAX. False when the
// bytes end before the template does.
bool ReadDialogTemplate(const void* data, std::size_t size, DialogTemplateInfo* out);

}  // namespace platform::controls
