// What a list box adds to the item list it shares with the combo box:
// several selected rows (LBS_EXTENDEDSEL, LBS_MULTIPLESEL) with caret and
// anchor, row geometry, the keyboard, clicks with Shift and Ctrl as the user
// makes them, and WM_SETREDRAW holding back what the screen shows.
#pragma once

#include "platform/win/window_core.h"

namespace platform {

// True for a list box that may have several selected rows.
bool IsMultiSelectList(HWND list);

// The list box's own messages; *handled is false for those the shared item
// code answers.
LRESULT ListBoxMessage(HWND list, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);

// The shared item code keeps the flags in step with inserted and deleted rows.
void ListRowInserted(HWND list, int at);
void ListRowDeleted(HWND list, int at);
void ListCleared(HWND list);

// Shows a change of the list's state, or keeps it until redraw comes back on.
void ListChanged(HWND list);

// The row height in pixels.
int ListItemHeight(HWND list);

// A click on a row as Windows handles it: in a multi-select list a plain
// click selects the row alone, Ctrl toggles it, Shift selects the range from
// the anchor; caret and anchor move; the list takes the focus; then one
// LBN_SELCHANGE. A row outside the list does nothing.
void ClickListRow(HWND list, int row, bool shift, bool ctrl);
// The same click, then LBN_DBLCLK.
void DoubleClickListRow(HWND list, int row);

}  // namespace platform
