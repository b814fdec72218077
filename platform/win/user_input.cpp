/*
 * Hands each scripted user action to whichever back end Backend() returns, so the same call works
 * headless and on a real screen. Row clicks and double clicks share one back-end call that differs
 * only in its last flag. A key press is a down followed by an up.
 */
#include "platform/win/user_input.h"

#include "platform/input/keyboard_state.h"
#include "platform/win/window_backend.h"

namespace platform {

void UserTypeText(HWND edit, const std::string& cp932) { Backend().UserTypeText(edit, cp932); }
void UserClick(HWND button) { Backend().UserClick(button); }
void UserSelect(HWND list, int index) { Backend().UserSelect(list, index); }
void UserClickRow(HWND list, int row, bool shift, bool ctrl) {
    Backend().UserClickRow(list, row, shift, ctrl, false);
}
void UserDoubleClickRow(HWND list, int row) { Backend().UserClickRow(list, row, false, false, true); }
void UserScroll(HWND scrollBar, int code, int pos) { Backend().UserScroll(scrollBar, code, pos); }
void UserSpin(HWND updown, bool up) { Backend().UserSpin(updown, up); }
void UserImeCommit(HWND edit, const std::string& cp932) { Backend().UserImeCommit(edit, cp932); }
void UserFocus(HWND hwnd) { Backend().UserFocus(hwnd); }

void UserKey(int vk) {
    UserKeyDown(vk);
    UserKeyUp(vk);
}

void UserKeyDown(int vk) { Backend().UserKeyEvent(vk, true); }
void UserKeyUp(int vk) { Backend().UserKeyEvent(vk, false); }
// Only updates the shared key state and sends no message; UserWheel later reads it to set the MK_
// button flags.
void UserMouseButton(int vk, bool down) { SetKeyDown(vk, down); }
void UserWheel(HWND hwnd, int delta) { Backend().UserWheel(hwnd, delta); }

}  // namespace platform
