// What the database pages with a file field share: the entry name taken
// from a path ("ファイル名と同じ"), and the file chooser behind "参照" that
// gives a path relative to the project folder.
#pragma once

#include <string>

#include "engine/window/ctrl.h"
#include "platform/win/window_core.h"

// The file-name part of the path (after its last '\' or '/', double-byte
// characters kept whole) without its extension (from the last '.' on). False,
// with name untouched, when the file name has no extension.
bool NameFromFile(const std::string& path, std::string* name);

// The file chooser's outcome.
enum FileChoice { kFileNotChosen = 0, kFileChosen = 1, kFileNotRelative = 2 };

struct FileChoiceRequest {
    const char* folder;      // initial folder, project-relative ("bmp\chara_sp\")
    const char* title;       // UTF-8
    const char* filterName;  // UTF-8, e.g. "BitmapFile ( *.bmp )"
    const char* patterns;    // "*.bmp", or several joined by ';'
    const char* extension;   // default extension
};

// Asks for an existing file; on kFileChosen, path holds it relative to the
// current folder, with backslashes. A file that cannot be reached by a
// relative path gives kFileNotRelative and leaves path untouched.
FileChoice ChooseProjectFile(HWND owner, const FileChoiceRequest& request, std::string* path);

// Asks for a file and, when one is chosen, shows its relative path in the
// edit as the program's own change; the outcome.
FileChoice BrowseInto(HWND owner, const FileChoiceRequest& request, cCtrlText& edit);

// "ファイル名と同じ": while the check box is checked the name edit is disabled
// and shows the file name of the path edit without its extension (when it
// has one); otherwise the name edit is enabled.
void ApplyNameFromFile(HWND page, WORD checkId, WORD pathId, cCtrlText& name);
