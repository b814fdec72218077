// The common open and save dialogs, usable while the renderer holds a full
// screen, and the quit confirmation.
#pragma once

#include <list>
#include <string>

#include "engine/core/file_dialog_hooks.h"
#include "platform/win/common_dialogs.h"

// A filter of one entry for the dialogs: its label and its patterns,
// NUL-separated and ended by a double NUL.
std::string FileDialogFilter(const std::string& label, const std::string& patterns);
// Clears the buffer and asks for a file; 1 when one was chosen. With a list,
// the chosen paths are appended to it (a multiple selection as folder\name).
int OpenFileDlg(HWND owner, char* buffer, int size, const char* folder, const char* title, const char* filter,
                const char* ext, int multi, std::list<std::string>* files);
// Asks for a name to save under, in a 260-byte buffer (cleared unless keep
// is set); 1 when one was chosen. New names are accepted.
int SaveFileDlg(HWND owner, char* buffer, const char* folder, const char* title, const char* filter,
                const char* ext, int keep);
// 1 when the user answers Yes to the quit question.
int ConfirmQuit(HWND owner, int english);

