// The icon a window manager shows for a surface (taskbar, window switcher).
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstring>

#include "backend/surface_impl.h"

namespace platform::backend {
namespace {

// SDL can give a window an icon but not take it away; on X11 the property is simply removed.
void RemoveIcon(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    ::Display* d = info.info.x11.display;
    XDeleteProperty(d, info.info.x11.window, XInternAtom(d, "_NET_WM_ICON", False));
    XSync(d, False);
}

}  // namespace

void SetSurfaceIcon(Surface* surface, int width, int height, const std::vector<uint32_t>& argb) {
    if (!surface) return;
    if (width <= 0 || height <= 0 || argb.size() < static_cast<size_t>(width) * height) {
        if (surface->iconWidth) RemoveIcon(surface->window);
        surface->iconWidth = surface->iconHeight = 0;
        return;
    }
    std::vector<uint32_t> pixels(argb.begin(), argb.begin() + static_cast<std::ptrdiff_t>(width) * height);
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!image) return;
    SDL_SetWindowIcon(surface->window, image);  // SDL copies the pixels
    SDL_FreeSurface(image);
    surface->iconWidth = width;
    surface->iconHeight = height;
}

void GetSurfaceIconSize(Surface* surface, int* width, int* height) {
    if (width) *width = surface ? surface->iconWidth : 0;
    if (height) *height = surface ? surface->iconHeight : 0;
}

}  // namespace platform::backend
