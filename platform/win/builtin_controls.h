// The window classes every program finds ready: the dialog class and the
// controls static, button, edit, combo box, list box and scroll bar.
#pragma once

#include "platform/win/window_core.h"

namespace platform {

// Registers the built-in classes once; window creation calls it.
void RegisterBuiltinControls();

// Sends WM_COMMAND (id, code) from a control to its parent.
void NotifyParent(HWND control, WORD code);

enum class ControlKind { None, Static, Button, Edit, ComboBox, ListBox, ScrollBar, Dialog };
ControlKind KindOf(HWND hwnd);

// The user's actions on the built-in controls, done on the window state: the
// headless back end's actions, and the real back end's answer to the
// toolkit's signals.
void TypeIntoEdit(HWND edit, const std::string& cp932);
void ClickButton(HWND button);
void SelectItem(HWND list, int index);
void ScrollBy(HWND bar, int code, int pos);

// An edit's text as the user changed it in the toolkit: stored with the
// selection, then EN_UPDATE and EN_CHANGE.
void EditChangedByUser(HWND edit, const std::string& cp932, DWORD selStart, DWORD selEnd);

}  // namespace platform
