// The keyboard leaving the program's windows on Wayland, where only the compositor hands it from
// window to window (and takes the activated state with it): the window system hears of it as it
// does on X11, through the focus-lost hook.
#include <utility>

#include "backend/connection.h"
#include "backend/surface_impl.h"

namespace platform::backend {

void NoteKeyboardLeave(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
        OnWayland(SDL_GetWindowFromID(e.window.windowID)))
        TheConnection().keyboardLeft = true;
}

// Once the pump is done: the compositor may have given the keyboard to another window of ours
// meanwhile (the settings sheet over its owner).
void ReportKeyboardLeave(const std::vector<Surface*>& surfaces) {
    if (!std::exchange(TheConnection().keyboardLeft, false)) return;
    SDL_Window* focus = SDL_GetKeyboardFocus();
    for (Surface* s : surfaces)
        if (s->window == focus) return;
    TellFocusLost(false);
}

}  // namespace platform::backend
