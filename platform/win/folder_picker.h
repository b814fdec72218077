// The shell's folder picker. The chosen folder comes back as an item list
// that SHGetPathFromIDListA turns into a path and CoTaskMemFree frees.
#pragma once

#include <deque>
#include <string>

#include "platform/win/window_core.h"

struct ItemIdListTag;
using PIDLIST_ABSOLUTE = ItemIdListTag*;
using LPITEMIDLIST = PIDLIST_ABSOLUTE;
using BFFCALLBACK = int (*)(HWND, UINT, LPARAM, LPARAM);

struct BROWSEINFOA {
    HWND hwndOwner = nullptr;
    PIDLIST_ABSOLUTE pidlRoot = nullptr;
    char* pszDisplayName = nullptr;
    const char* lpszTitle = nullptr;
    UINT ulFlags = 0;
    BFFCALLBACK lpfn = nullptr;
    LPARAM lParam = 0;
    int iImage = 0;
};

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100;
constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;

// Null when cancelled.
PIDLIST_ABSOLUTE SHBrowseForFolderA(BROWSEINFOA* info);
// The path of the item (at most 260 bytes with the NUL); FALSE for none.
BOOL SHGetPathFromIDListA(PIDLIST_ABSOLUTE item, char* path);
void CoTaskMemFree(void* memory);

namespace platform {

struct FolderRequest {
    HWND owner = nullptr;
    std::string title;      // code page 932
    std::string selection;  // the folder the picker starts on (absolute, code page 932)
    HWND picker = nullptr;  // the picker window the callback talks to
};

// Headless back end: the next pickers' answers (an empty string cancels; with
// no answer left the picker is cancelled), the last picker asked for, and the
// status text its callback set last.
void ScriptFolderPicker(std::deque<std::string> folders);
FolderRequest LastFolderRequest();
std::string LastFolderStatusText();
bool NextScriptedFolder(const FolderRequest& request, std::string* folder);

}  // namespace platform
