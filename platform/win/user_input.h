// The user's actions on windows, as tests and the screenshot tool script
// them. They go through the back end, so with the real one the toolkit's own
// widgets and signals are used.
#pragma once

#include <string>

#include "platform/win/window_core.h"

namespace platform {

// Types text (code page 932) into an edit at its caret, character by
// character; "\b" is Backspace and "\n" Enter in a multi-line edit.
void UserTypeText(HWND edit, const std::string& cp932);
void UserClick(HWND button);
void UserSelect(HWND list, int index);
// A click on a list box's row, with Shift and / or Ctrl held; a double click.
void UserClickRow(HWND list, int row, bool shift = false, bool ctrl = false);
void UserDoubleClickRow(HWND list, int row);
// A scroll bar or a trackbar moved (SB_ or TB_ code).
void UserScroll(HWND scrollBar, int code, int pos);
// A click on the up or the down arrow of an up-down control.
void UserSpin(HWND updown, bool up);
// Text confirmed through the input method into an edit.
void UserImeCommit(HWND edit, const std::string& cp932);
void UserFocus(HWND hwnd);
// A key pressed and released, or one half of it.
void UserKey(int vk);
void UserKeyDown(int vk);
void UserKeyUp(int vk);
// A mouse button (VK_LBUTTON, VK_RBUTTON) going down or up.
void UserMouseButton(int vk, bool down);
// The wheel turned over a window by delta (120 a notch, positive away from
// the user): WM_MOUSEWHEEL with the held Ctrl, Shift and mouse buttons.
void UserWheel(HWND hwnd, int delta);

}  // namespace platform
