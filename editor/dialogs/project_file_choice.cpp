/*
 * Runs the open-file dialog and turns the chosen file into a project path with backslashes;
 * ChooseFileInProject narrows ChooseProjectFile's result to files under the project folder.
 */
#include "editor/dialogs/project_file_choice.h"

#include <algorithm>

#include "engine/core/paths.h"
#include "engine/window/file_dialogs.h"
#include "platform/sys/text.h"

FileChoice ChooseProjectFile(HWND owner, const FileChoiceRequest& request, std::string* path) {
    char buffer[kPathBuffer] = {};
    const std::string filter =
        FileDialogFilter(platform::Utf8ToCp932(request.filterName), request.patterns ? request.patterns : "");
    const std::string title = platform::Utf8ToCp932(request.title ? request.title : "");
    if (!OpenFileDlg(owner, buffer, kPathBuffer, request.folder, title.c_str(), filter.c_str(), request.extension, 0,
                     nullptr))
        return kFileNotChosen;
    std::string chosen = buffer;
    // A file that ToRelativePath cannot express relative to the current folder is refused before
    // path is written.
    if (!ToRelativePath(chosen)) return kFileNotRelative;
    std::replace(chosen.begin(), chosen.end(), '/', '\\');
    if (path) *path = chosen;
    return kFileChosen;
}

FileChoice ChooseFileInProject(HWND owner, const FileChoiceRequest& request, std::string* path) {
    std::string chosen;
    FileChoice choice = ChooseProjectFile(owner, request, &chosen);
    if (choice != kFileChosen) return choice;
    if (chosen.rfind(".\\", 0) == 0) chosen.erase(0, 2);
    // For example .\bmp\a.bmp becomes bmp\a.bmp, while ..\a.bmp leaves the folder and is refused.
    if (chosen == ".." || chosen.rfind("..\\", 0) == 0) return kFileNotRelative;
    if (path) *path = chosen;
    return kFileChosen;
}
