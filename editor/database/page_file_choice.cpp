/*
 * Derives entry names from paths and fills edits from the project file chooser. ApplyNameFromFile
 * reads the path edit's text and runs it through NameFromFile, and changes the name edit only when
 * an extension is found.
 */
#include "editor/database/page_file_choice.h"

#include <algorithm>

#include "engine/core/paths.h"
#include "engine/core/sjis_text.h"
#include "engine/window/file_dialogs.h"
#include "platform/win/dialog.h"
#include "platform/sys/text.h"

bool NameFromFile(const std::string& path, std::string* name) {
    std::size_t start = 0, dot = std::string::npos;
    // A Shift-JIS lead byte skips its trail byte too, so a trail byte equal to '\' or '.' is not
    // taken for a separator or a dot. A separator forgets the last dot, so "a.b\c" gives false,
    // while "a\b.c.txt" gives start 2, dot 5 and the name "b.c".
    for (std::size_t i = 0; i < path.size();) {
        if (IsSjisLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
            i += 2;
            continue;
        }
        if (path[i] == '\\' || path[i] == '/') {
            start = i + 1;
            dot = std::string::npos;
        } else if (path[i] == '.') {
            dot = i;
        }
        ++i;
    }
    if (dot == std::string::npos) return false;
    if (name) *name = path.substr(start, dot - start);
    return true;
}

FileChoice BrowseInto(HWND owner, const FileChoiceRequest& request, cCtrlText& edit) {
    std::string path;
    FileChoice choice = ChooseProjectFile(owner, request, &path);
    if (choice == kFileChosen) edit.SetString(path);
    return choice;
}

void ApplyNameFromFile(HWND page, WORD checkId, WORD pathId, cCtrlText& name) {
    if (IsDlgButtonChecked(page, checkId) != BST_CHECKED) {
        name.Enable(1);
        return;
    }
    name.Enable(0);
    char path[kPathBuffer + 1] = {};
    GetDlgItemTextA(page, pathId, path, sizeof path);
    std::string derived;
    if (NameFromFile(path, &derived)) name.SetString(derived);
}
