// The common open and save dialogs. File names are code page 932; a multiple
// selection comes back as the folder, then each file name, NUL-separated and
// ended by a double NUL.
#pragma once

#include <string>
#include <vector>

#include "platform/win/window_core.h"

using LPOFNHOOKPROC = std::uintptr_t (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
    DWORD lStructSize = sizeof(OPENFILENAMEA);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    const char* lpstrFilter = nullptr;
    char* lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0;
    char* lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    char* lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    const char* lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
    LPOFNHOOKPROC lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
};

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);

namespace platform {

struct OpenFileRequest {
    HWND owner = nullptr;
    bool save = false;
    std::string title;                                        // code page 932
    std::string initialDir;                                   // code page 932
    std::string defaultExt;                                   // code page 932
    std::string initialName;                                  // code page 932: the name field's first text
    std::vector<std::pair<std::string, std::string>> filters;  // (label, patterns "*.a;*.b")
    DWORD flags = 0;
};

// The folder a file dialog opens in, as a native absolute path (UTF-8, '/'):
// a program path with or without its trailing separator, found
// case-insensitively; the current folder when it is empty or no folder.
std::string DialogFolder(const std::string& programPath);
// The name a save dialog proposes, as a native absolute path.
std::string DialogFileName(const std::string& programPath);
// A path the user chose in a file or folder dialog (native) as a program
// path. One that code page 932 cannot hold is refused with a box naming it:
// it would come back as another file's.
bool ChosenProgramPath(HWND owner, const std::string& native, std::string* program);

// Headless back end: the next dialogs' answers (an empty list cancels; with no
// answer left the dialog is cancelled), and the last dialog asked for.
void ScriptFileDialog(std::vector<std::string> files);
OpenFileRequest LastFileDialogRequest();
// The headless answer: the next scripted one.
bool NextScriptedFiles(const OpenFileRequest& request, std::vector<std::string>* files);

}  // namespace platform
