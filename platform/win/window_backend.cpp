/*
 * Holds the installed back end and the behaviour every back end inherits unless it overrides it.
 * Backend() returns the one set through SetWindowBackend, or a built-in headless one when none is
 * set. The inherited user actions work directly on the window state through the control code, file
 * choices come from the script, and the screen has a size that tests can change.
 */
#include "platform/win/window_backend.h"

#include <atomic>

#include "platform/win/builtin_controls.h"
#include "platform/win/common_controls.h"
#include "platform/win/common_dialogs.h"
#include "platform/input/keyboard_state.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/list_box.h"

namespace platform {
namespace {

WindowBackend g_headless;
std::atomic<WindowBackend*> g_backend{nullptr};
std::atomic<int> g_screenWidth{1920};
std::atomic<int> g_screenHeight{1080};

}  // namespace

RECT WindowBackend::Screen() const { return RECT{0, 0, g_screenWidth.load(), g_screenHeight.load()}; }
// The work area is the screen less a 40-pixel strip at the bottom, so the default 1920x1080 screen
// gives {0, 0, 1920, 1040}.
RECT WindowBackend::WorkArea() const { return RECT{0, 0, g_screenWidth.load(), g_screenHeight.load() - 40}; }

void SetHeadlessScreenSize(int width, int height) {
    g_screenWidth = width;
    g_screenHeight = height;
}

bool WindowBackend::ChooseFiles(const OpenFileRequest& request, std::vector<std::string>* files) {
    return NextScriptedFiles(request, files);
}

void WindowBackend::UserTypeText(HWND edit, const std::string& cp932) { TypeIntoEdit(edit, cp932); }
void WindowBackend::UserClick(HWND button) { ClickButton(button); }
void WindowBackend::UserSelect(HWND list, int index) { SelectItem(list, index); }
void WindowBackend::UserClickRow(HWND list, int row, bool shift, bool ctrl, bool twice) {
    if (twice)
        DoubleClickListRow(list, row);
    else
        ClickListRow(list, row, shift, ctrl);
}
void WindowBackend::UserScroll(HWND bar, int code, int pos) { ScrollBy(bar, code, pos); }
void WindowBackend::UserSpin(HWND updown, bool up) { SpinUpDown(updown, up); }
void WindowBackend::UserImeCommit(HWND edit, const std::string& cp932) { CommitImeText(edit, cp932); }
void WindowBackend::UserFocus(HWND hwnd) { SetFocus(hwnd); }
void WindowBackend::UserKeyEvent(int vk, bool down) { DeliverKey(vk, down); }

// The MK_ flags go in the low word and the delta, cut to 16 bits, in the high word, so -120
// becomes 0xFF88. lParam, the cursor position, stays 0. The message is posted, so it arrives
// through the owner's message loop.
void WindowBackend::UserWheel(HWND hwnd, int delta) {
    WPARAM keys = 0;
    if (IsKeyDown(VK_LBUTTON)) keys |= MK_LBUTTON;
    if (IsKeyDown(VK_RBUTTON)) keys |= MK_RBUTTON;
    if (IsKeyDown(VK_SHIFT)) keys |= MK_SHIFT;
    if (IsKeyDown(VK_CONTROL)) keys |= MK_CONTROL;
    PostMessage(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(keys), static_cast<WORD>(delta)), 0);
}

WindowBackend& Backend() {
    WindowBackend* b = g_backend.load();
    return b ? *b : g_headless;
}

void SetWindowBackend(WindowBackend* backend) { g_backend = backend; }

}  // namespace platform
