// Folders and paths in the editor: copying a folder over another one (the
// data backups), the file-name and folder parts of a path, files by
// extension, and the folder picker. Paths are project paths (code page 932).
#pragma once

#include <string>
#include <vector>

#include "platform/base/win_types.h"

// Replaces the folder destination by a copy of the folder source; 1 on
// success. The old destination stays as it was until the new copy is
// complete, so a failed copy never leaves less than there was.
int CopyFolder(HWND owner, const std::string& destination, const std::string& source);
// The path becomes its file-name part.
void GetFileName(std::string* path);
// Removes the file name, keeping the folder part with its separator; a path
// without one becomes "". Double-byte characters are never split.
void CutFileName(char* path);
// 1 when the path's extension equals extension exactly.
int HasExtension(const char* path, const char* extension);
// Appends "folder\name" for every entry of the folder that ends in
// ".extension" (letter case aside), in name order; 0 when none does.
int ListFiles(std::vector<std::string>* out, const char* folder, const char* extension);
// The folder picker: 1 with the chosen folder in path (260 bytes, cleared
// first), 0 when cancelled.
int ChooseFolder(HWND owner, char* path, const char* initialFolder, const char* title);
