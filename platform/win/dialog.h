// Dialogs from templates. A template is a table in code: identifier, caption,
// style, size and the controls with their identifiers, classes, styles,
// texts and positions in dialog units. Each back end turns the dialog into
// its controls; a control without a size is laid out by the back end.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/window_core.h"

namespace platform {

struct DialogItem {
    std::string className;  // "STATIC", "BUTTON", "EDIT", "COMBOBOX", "LISTBOX", "SCROLLBAR"
    std::string text;       // UTF-8
    WORD id = 0;
    DWORD style = 0;        // WS_CHILD and WS_VISIBLE are added
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units; cx 0: laid out
};

struct DialogTemplate {
    WORD id = 0;
    std::string caption;  // UTF-8
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units; cx 0: from the controls
    std::vector<DialogItem> items;
};

// Templates are registered once by the code that owns the dialogs.
void RegisterDialogTemplate(DialogTemplate t);
const DialogTemplate* FindDialogTemplate(WORD id);
// The identifiers of every registered template, in ascending order.
std::vector<WORD> DialogTemplateIds();

// Pixels per 4 dialog units across and 8 down.
SIZE DialogBaseUnits();

// Scripts for dialogs that the user would answer: each modal dialog that
// opens runs the next script from inside its message loop (tests, and the
// screenshot tool). Without a script the dialog waits for the user.
void AddDialogScript(std::function<void(HWND dialog)> script);
void ClearDialogScripts();

// The dialog's own keys: Escape presses its cancel button (IDCANCEL when it
// has none), Enter presses the default button (unless an edit that wants
// Enter has the focus), Tab moves the focus. True when the key was taken.
bool HandleDialogKey(HWND dialog, int vk);
// The dialog's cancel button, which Escape presses when the dialog has it.
void SetDialogCancelButton(HWND dialog, WORD id);

}  // namespace platform

#define MAKEINTRESOURCEA(i) (reinterpret_cast<const char*>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA

HWND CreateDialogParamA(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc, LPARAM param);
// The same from a template in memory (a copy the caller may have changed).
HWND CreateDialogIndirectParamA(HINSTANCE instance, const platform::DialogTemplate* dialogTemplate, HWND parent,
                                DLGPROC proc, LPARAM param);
INT_PTR DialogBoxParamA(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
// The window procedure of the dialog class: the dialog procedure first, then
// the default dialog handling.
LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessageA(HWND dialog, MSG* msg);
BOOL MapDialogRect(HWND dialog, RECT* rect);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size);
BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
