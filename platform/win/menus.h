// Popup menus, accelerator tables and cursors. An accelerator table is a
// resource registered by id (the programs' resource script in code) or made
// at run time; a popup menu is tracked by the back end (the headless one
// answers from a script).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/win/dialog.h"
#include "platform/win/window_core.h"

struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

HACCEL LoadAcceleratorsA(HINSTANCE instance, const char* name);
HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// A key message that matches an entry becomes WM_COMMAND (command, 1) sent to
// the window; 1 when it did.
int TranslateAcceleratorA(HWND hwnd, HACCEL table, MSG* msg);

// Menus.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_BYPOSITION = 0x0400;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU CreatePopupMenu();
HMENU CreateMenu();
BOOL DestroyMenu(HMENU menu);
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, const char* text);
// Inserts before the item at a position (MF_BYPOSITION; at or past the end:
// appended) or before the command item (MF_BYCOMMAND).
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text);
int GetMenuItemCount(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
// The previous state (MF_GRAYED / MF_CHECKED), -1 when the item is missing.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
int CheckMenuItem(HMENU menu, UINT item, UINT flags);
// Shows the menu at x, y (screen) for the owner. The chosen item's command
// is posted to the owner as WM_COMMAND, or returned with TPM_RETURNCMD.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// The system menu of a window: made on first call with the usual item
// (SC_CLOSE); revert puts it back to that and returns null. Its commands
// reach the window as WM_SYSCOMMAND.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// Cursors.
struct CursorTag;
using HCURSOR = CursorTag*;
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
// The previous cursor.
HCURSOR SetCursor(HCURSOR cursor);

namespace platform {

struct MenuItemInfo {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::string text;  // code page 932
    HMENU sub = nullptr;
};

// An accelerator resource; LoadAcceleratorsA finds it by id.
void RegisterAcceleratorTable(WORD id, std::vector<ACCEL> entries);

std::vector<MenuItemInfo> MenuItems(HMENU menu);

struct PopupRequest {
    HMENU menu = nullptr;
    std::vector<MenuItemInfo> items;
    POINT at;
    HWND owner = nullptr;
};
// Headless back end: the commands the next popup menus choose (0 dismisses
// the menu; with no answer left it is dismissed), and the last one shown.
void ScriptPopupMenu(std::deque<UINT> commands);
PopupRequest LastPopupMenu();
UINT NextScriptedPopupChoice(const PopupRequest& request);

// The id of the cursor shown (32512 arrow, 32514 wait).
int CurrentCursorId();

// Opens the window's system menu at a screen point, where one was asked for
// (GetSystemMenu); the chosen command is posted to the window as
// WM_SYSCOMMAND. False when the window has no system menu. Back ends call it
// for the keys and clicks that open the menu.
bool ShowSystemMenu(HWND hwnd, POINT at);
// Alt+F4 where no window manager takes it: the top-level window of hwnd is
// sent WM_SYSCOMMAND SC_CLOSE (posted) when it has a system menu (WS_SYSMENU),
// is enabled and its menu's close item is not greyed. False when it is not.
bool CloseByAltF4(HWND hwnd);
// Frees the system menu of a window being destroyed.
void ReleaseSystemMenu(HWND hwnd);

}  // namespace platform
