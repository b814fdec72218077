// The window classes every program finds ready: the dialog class and the
// controls static, button, edit, combo box, list box and scroll bar.
#pragma once

#include "platform/win/window_core.h"

namespace platform {

// Registers the built-in classes once; window creation calls it.
void RegisterBuiltinControls();

// Sends WM_COMMAND (id, code) from a control to its parent.
void NotifyParent(HWND control, WORD code);

enum class ControlKind {
    None, Static, Button, Edit, ComboBox, ListBox, ScrollBar, UpDown, Trackbar, Dialog, Toolbar, Tooltip, Tab,
    PropertySheet, StatusBar
};
// The kind of a window's class (kept on the window since its creation).
ControlKind KindOf(HWND hwnd);
// The kind of a class name (case-insensitive); None for other classes.
ControlKind KindOfClass(const char* className);

// The user's actions on the built-in controls, done on the window state: the
// headless back end's actions, and the real back end's answer to the
// toolkit's signals.
// Typing sends WM_CHAR for each character (a double-byte character as one
// message, lead byte in the high byte), so that a subclassed edit can filter.
void TypeIntoEdit(HWND edit, const std::string& cp932);
// The input method's confirmed text: WM_IME_COMPOSITION with GCS_RESULTSTR
// while ImmGetCompositionStringA gives the text; an edit that leaves it to
// the default handling receives it as WM_CHAR messages.
void CommitImeText(HWND edit, const std::string& cp932);
void ClickButton(HWND button);
void SelectItem(HWND list, int index);
void ScrollBy(HWND bar, int code, int pos);

// An edit's text as the user changed it in the toolkit: stored with the
// selection, then EN_UPDATE and EN_CHANGE.
void EditChangedByUser(HWND edit, const std::string& cp932, DWORD selStart, DWORD selEnd);

}  // namespace platform
