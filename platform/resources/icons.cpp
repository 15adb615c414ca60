/*
 * Registers icons as drawing functions; LoadIconA runs the function on the first load and keeps
 * the images in the table entry. That entry's address is the HICON, which IconImages maps back to
 * the images.
 */
#include "resources/icons.h"

#include "resources/table.h"

namespace platform {

EmbeddedIcon::EmbeddedIcon(unsigned id, std::vector<IconImage> (*draw)()) {
    // Registering again resets `drawn`, so the next load draws the icon anew.
    resources::TheTable().icons[id] = {draw, {}, false};
}

}  // namespace platform

namespace platform::resources {

const std::vector<IconImage>* IconImages(HICON icon) {
    Icon* entry = FindByHandle(TheTable().icons, icon);
    return entry ? &entry->images : nullptr;
}

}  // namespace platform::resources

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    platform::resources::Icon* icon = platform::resources::FindById(platform::resources::TheTable().icons, instance, name);
    if (icon && !icon->drawn) {
        icon->images = icon->draw();
        icon->drawn = true;
    }
    return reinterpret_cast<HICON>(icon);
}
