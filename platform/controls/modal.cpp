// Modal dialog boxes: the loop that keeps every window's messages flowing while a dialog is up.
#include <vector>

#include "controls/controls.h"
#include "controls/dialog.h"
#include "platform/winbase.h"

namespace platform::controls {

std::function<void(HWND)> g_dialogHook;
bool g_failDialogBoxes = false;

namespace {

// The innermost modal dialog is last; a nested RunModalDialog pushes over the outer one, and
// PumpModalMessages routes to the last.
std::vector<HWND>& ModalStack() {
    static std::vector<HWND> stack;
    return stack;
}

// One message through the dialog's keyboard handling, or to its window.
void Handle(HWND dialog, MSG& m) {
    // The layer's own key hook goes first; whatever IsDialogMessageA declines, or any message once
    // the dialog is gone, is translated and dispatched as usual.
    if (DialogState* state = DialogOf(dialog); state && state->keys && state->keys(dialog, m)) return;
    if (!IsWindow(dialog) || !IsDialogMessageA(dialog, &m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// A window that no longer has dialog state, such as one already destroyed, counts as ended, so the
// loop cannot outlive it.
bool Ended(HWND dialog) {
    DialogState* state = DialogOf(dialog);
    return !state || state->ended;
}

}  // namespace

// Drains the queue without waiting; a WM_QUIT is posted again and pumping stops, so the loop
// outside sees it too.
void PumpModalMessages() {
    HWND dialog = ModalStack().empty() ? nullptr : ModalStack().back();
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        Handle(dialog, m);
    }
}

INT_PTR RunModalDialog(HWND dialog, HWND owner) {
    // Only an owner that was enabled is enabled again at the end, so one already disabled by an
    // outer dialog stays disabled.
    bool ownerWasEnabled = owner && IsWindow(owner) && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    // A dialog that called EndDialog during WM_INITDIALOG is never shown.
    if (!Ended(dialog)) ShowWindow(dialog, SW_SHOW);
    ModalStack().push_back(dialog);
    bool hooked = false;
    while (!Ended(dialog)) {
        MSG m;
        if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(m.wParam));  // the outer loop ends on it too
                break;
            }
            Handle(dialog, m);
            continue;
        }
        // Activation leaves the focus on the dialog itself; it belongs on its control.
        if (DialogState* state = DialogOf(dialog);
            state && GetFocus() == dialog && state->lastFocus && IsWindow(state->lastFocus))
            SetFocus(state->lastFocus);
        // The hook runs once, the first time the queue is empty, after the dialog has been shown
        // and its focus placed.
        if (g_dialogHook && !hooked) {
            hooked = true;
            g_dialogHook(dialog);
            // A test that leaves the dialog open has it cancelled rather than wait for nobody.
            if (!Ended(dialog)) SendMessageA(dialog, WM_CLOSE, 0, 0);
            continue;
        }
        WaitMessage();
    }
    // The owner is enabled again before the dialog is destroyed, and activated after; -1 is the
    // result when the dialog state is gone.
    ModalStack().pop_back();
    DialogState* state = DialogOf(dialog);
    INT_PTR result = state ? state->result : -1;
    if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    return result;
}

}  // namespace platform::controls

using namespace platform::controls;

namespace {

// The top-level window a modal dialog disables: its owner's.
HWND OwnerOf(HWND parent) {
    HWND owner = parent;
    while (owner && (GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
    return owner;
}

// g_failDialogBoxes makes every dialog box fail with -1 before any window is made; WS_CHILD is
// cleared so the dialog is a top-level window owned by the parent's top-level ancestor.
INT_PTR RunTemplate(const DialogTemplateInfo& info, HINSTANCE instance, HWND parent, DLGPROC proc, LPARAM param) {
    if (g_failDialogBoxes) return -1;
    HWND owner = OwnerOf(parent);
    DialogTemplateInfo popup = info;
    popup.style &= ~WS_CHILD;
    HWND dialog = CreateDialogFromTemplate(popup, instance, owner, proc, param);
    if (!dialog) return -1;
    return RunModalDialog(dialog, owner);
}

}  // namespace

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    HRSRC found = FindResourceA(instance, templateName, RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    DialogTemplateInfo info;
    // A missing resource and an unreadable template both give -1 with
    // ERROR_RESOURCE_NAME_NOT_FOUND.
    if (!bytes || !ReadDialogTemplate(bytes, SizeofResource(instance, found), &info)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    return RunTemplate(info, instance, parent, proc, param);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param) {
    DialogTemplateInfo info;
    // The caller gives no length, so SIZE_MAX leaves the template's own contents to bound the
    // read.
    if (!ReadDialogTemplate(dialogTemplate, SIZE_MAX, &info)) return -1;
    return RunTemplate(info, instance, parent, proc, param);
}

// Only records the result and hides the window; the modal loop sees ended on its next turn and
// destroys the dialog. FALSE for a window without dialog state.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = DialogOf(dialog);
    if (!state) return FALSE;
    state->ended = true;
    state->result = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}
