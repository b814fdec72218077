// A window's menu bar: menu resources registered in code by id, loaded as
// menus, set on a window and read back.
#pragma once

#include <functional>

#include "platform/win/menus.h"

// A new menu built from the resource; null when none is registered.
HMENU LoadMenuA(HINSTANCE instance, const char* name);
// The window's menu bar (null removes it); the window's frame then counts
// the bar. The menu is not destroyed with the window.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);

namespace platform {

// A menu resource; LoadMenuA builds a new menu with it each time.
void RegisterMenuResource(WORD id, std::function<HMENU()> build);

// The state of a command item of a menu or its sub-menus (MF_GRAYED,
// MF_CHECKED ...), -1 when there is none.
int MenuItemState(HMENU menu, UINT command);

// True when the window's menu bar has the command, and neither it nor one
// of the menus that hold it is grayed.
bool MenuBarCommandEnabled(HWND hwnd, UINT command);

// The user picks a command of a window's menu bar: WM_COMMAND (command, 0)
// is posted to the window. False, and nothing posted, when the bar has no
// such item or it or its menu is grayed.
bool UserMenuCommand(HWND hwnd, UINT command);

}  // namespace platform
