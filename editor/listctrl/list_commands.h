// The command ids of the lists by command mode (0: cut, copy, paste, append,
// clear; 1: cut, copy, paste, insert, delete) and group (1 to 4), and the
// resources that go with them: accelerator tables 105 to 112 and popup menus
// 112 to 117, 176 and 177.
#pragma once

#include "editor/listctrl/ctrl_list_base.h"

// The ids of a mode and group; false (ids untouched) for any other pair.
bool ListAccelIds(int mode, int group, ListCmdIds* ids);
bool ListMenuIds(int mode, int group, ListCmdIds* ids);

// Registers accelerator tables 105 to 112 (once; later calls do nothing).
void RegisterListAccelerators();

// Popup-menu resource menuId as a menu bar with one popup "メニュー"; null
// for an id that is not a list menu. The caller destroys it.
HMENU LoadListMenu(int menuId);
