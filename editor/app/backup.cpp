/*
 * Copies the project's "data" folder and the editor's "e_data" folder over their backup folders,
 * either on request or when the project options say a backup is due. Both copies go through
 * BackupFolder, which refuses when the stop flag is set or the source is not a folder. Only the
 * "data" copy shows the wait window, and it is closed whether or not the copy worked.
 */
#include "editor/app/backup.h"

#include <string>

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/folder_tools.h"
#include "editor/dialogs/input_dialogs.h"
#include "game/records/project_paths.h"
#include "platform/sys/files.h"

namespace {

bool BackupFolder(HWND owner, const char* source, const char* destination) {
    if (StopFlag.load() || !platform::IsDirectory(source)) return false;
    // CopyFolder takes the destination before the source; any nonzero result counts as success.
    return CopyFolder(owner, destination, source) != 0;
}

}  // namespace

bool BackupProjectData(HWND owner) {
    if (StopFlag.load() || !platform::IsDirectory("data")) return false;
    ProgressWindow(nullptr, &WindowManager, "エディットデータをバックアップしています...", "バックアップ", nullptr, 1, 1);
    const bool ok = BackupFolder(owner, "data", "data_backup");
    CloseProgressWindow();
    return ok;
}

bool BackupEditorData(HWND owner) { return BackupFolder(owner, "e_data", "e_data_backup"); }

bool RunBackupSchedule(HWND owner, std::int32_t now) {
    if (!PrjOption.TakeBackupTurn(now)) return false;
    // The options are saved before copying, so this turn counts as taken even when both copies
    // then fail.
    PrjOption.Save(ProjectPathTable[kPathPrjOption]);
    if (!BackupProjectData(owner)) ReportLine("「data」フォルダのバックアップに失敗…");
    if (!BackupEditorData(owner)) ReportLine("「e_data」フォルダのバックアップに失敗…");
    return true;
}
