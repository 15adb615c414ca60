#include "resources/icons.h"

#include "resources/table.h"

namespace platform {

EmbeddedIcon::EmbeddedIcon(unsigned id, std::vector<IconImage> (*draw)()) {
    resources::TheTable().icons[id] = {draw, {}, false};
}

}  // namespace platform

namespace platform::resources {

const std::vector<IconImage>* IconImages(HICON icon) {
    auto* wanted = reinterpret_cast<Icon*>(icon);
    for (auto& [id, entry] : TheTable().icons)
        if (&entry == wanted) return &entry.images;
    return nullptr;
}

}  // namespace platform::resources

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    unsigned id = 0;
    if (!platform::resources::IsProgram(instance) || !platform::resources::IntegerId(name, &id)) return nullptr;
    auto& icons = platform::resources::TheTable().icons;
    auto found = icons.find(id);
    if (found == icons.end()) return nullptr;
    platform::resources::Icon& icon = found->second;
    if (!icon.drawn) {
        icon.images = icon.draw();
        icon.drawn = true;
    }
    return reinterpret_cast<HICON>(&icon);
}
