// The file chooser behind "参照": an existing file, given as a path relative
// to the project folder with backslashes.
#pragma once

#include <string>

#include "platform/win/window_core.h"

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

// The same for a file that must lie inside the project folder: the path
// has no leading ".\", and a file outside the folder gives
// kFileNotRelative with path untouched.
FileChoice ChooseFileInProject(HWND owner, const FileChoiceRequest& request, std::string* path);
