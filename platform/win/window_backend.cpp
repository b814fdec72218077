#include "platform/win/window_backend.h"

#include <atomic>

#include "platform/win/builtin_controls.h"
#include "platform/win/common_controls.h"
#include "platform/win/common_dialogs.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/list_box.h"

namespace platform {
namespace {

WindowBackend g_headless;
std::atomic<WindowBackend*> g_backend{nullptr};

}  // namespace

RECT WindowBackend::Screen() const { return RECT{0, 0, 1920, 1080}; }
RECT WindowBackend::WorkArea() const { return RECT{0, 0, 1920, 1040}; }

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

WindowBackend& Backend() {
    WindowBackend* b = g_backend.load();
    return b ? *b : g_headless;
}

void SetWindowBackend(WindowBackend* backend) { g_backend = backend; }

}  // namespace platform
