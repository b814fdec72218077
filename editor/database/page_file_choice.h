// What the database pages with a file field share: the entry name taken
// from a path ("ファイル名と同じ") and "参照" into an edit.
#pragma once

#include <string>

#include "editor/dialogs/project_file_choice.h"
#include "engine/window/ctrl.h"
#include "platform/win/window_core.h"

// The file-name part of the path (after its last '\' or '/', double-byte
// characters kept whole) without its extension (from the last '.' on). False,
// with name untouched, when the file name has no extension.
bool NameFromFile(const std::string& path, std::string* name);

// Asks for a file and, when one is chosen, shows its relative path in the
// edit as the program's own change; the outcome.
FileChoice BrowseInto(HWND owner, const FileChoiceRequest& request, cCtrlText& edit);

// "ファイル名と同じ": while the check box is checked the name edit is disabled
// and shows the file name of the path edit without its extension (when it
// has one); otherwise the name edit is enabled.
void ApplyNameFromFile(HWND page, WORD checkId, WORD pathId, cCtrlText& name);
