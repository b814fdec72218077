// Opening and saving the stage and its palette files from the stage editor
// window, the save confirmation and the window title.
#include <cstdio>
#include <string>
#include <vector>

#include "editor/dialogs/editor_project.h"
#include "editor/app/stage_editor_window.h"
#include "editor/dialogs/input_dialogs.h"
#include "platform/win/message_box.h"
#include "editor/model/stage_files.h"
#include "engine/core/data_file.h"
#include "engine/core/paths.h"
#include "engine/window/file_dialogs.h"
#include "game/records/project_paths.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"

namespace {

constexpr const char* kProductName = "Tessaly";

std::string Shown(const std::string& path) { return platform::Cp932ToUtf8(path); }
std::string Cp932(const char* utf8) { return platform::Utf8ToCp932(utf8); }

// The current stage extension: "brek_921".
std::string CurrentStageExt() {
    char ext[64];
    std::snprintf(ext, sizeof ext, "%s_%u", FileExtTable[kExtStage], static_cast<unsigned>(DataVersion));
    return ext;
}

// The text after the last '.' of the file name ("" without one).
std::string ExtOf(const std::string& path) {
    std::string ext;
    GetExt(ext, path);
    return ext;
}

std::string WithoutExt(std::string path) {
    CutExt(path);
    return path;
}

std::string FileNameOf(const std::string& path) {
    std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A path made relative to the current folder; the drive box when it cannot be.
std::string RelativeOrAbsolute(const std::string& chosen) {
    std::string path = chosen;
    if (!ToRelativePath(path)) {
        ErrBox("Tessaly本体が存在するドライブとステージファイルが存在するドライブとが異なります！\n"
               "Tessalyにおける全てのデータファイルは同一ドライブに保存することを推奨します。");
        return chosen;
    }
    return path;
}

// Every folder of a path's folder part, outermost first.
bool MakeFoldersFor(const std::string& path) {
    std::string folder;
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if ((c == '\\' || c == '/') && !folder.empty() && !platform::MakeDirectory(folder)) return false;
        folder += c;
    }
    return true;
}

// Keeps a copy of the file at copy; false when it could not be made.
bool KeepCopy(const std::string& file, const std::string& copy) {
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(file, bytes)) return false;
    return MakeFoldersFor(copy) && platform::WriteFileAtomic(copy, bytes.data(), bytes.size());
}

// The handling of an older stage file after the stage was saved in the
// current version under the same name.
void HandleOldVersion(const std::string& previous) {
    switch (PrjOption.m_nOldStage) {
        case 0: {
            std::string target = std::string(ProjectPathTable[kPathOldVerStages]) + FileNameOf(previous);
            MakeFoldersFor(target);
            if (!platform::RenamePath(previous, target)) {
                std::vector<std::uint8_t> bytes;
                if (platform::ReadWholeFile(previous, bytes) &&
                    platform::WriteFileAtomic(target, bytes.data(), bytes.size()))
                    platform::RemoveFile(previous);
            }
            break;
        }
        case 2:
            platform::RemoveFile(previous);
            break;
        default:
            break;
    }
}

void ShowWait(cStageEditorWindow* window, const char* text, const char* caption) {
    ProgressWindow(window, window->Group(), text, caption, window, 1, 1);
}

void SaveFailed(const std::string& path) {
    ErrBoxF("ステージファイル %s の保存に失敗しました！", Shown(path).c_str());
}

}  // namespace

int cStageEditorWindow::OpenStage() {
    if (!ConfirmStageSave()) return 0;
    char chosen[kPathBuffer] = {};
    const std::string filter = FileDialogFilter("StageFile ( *.brek_ )", "*.brek_*");
    if (!OpenFileDlg(hWnd, chosen, kPathBuffer, "data\\brek", Cp932("読み込むファイルの選択").c_str(), filter.c_str(), "brek_*", 0,
                     nullptr)) {
        CheckStagePath();
        return 0;
    }
    ShowWait(this, "ステージを読み込んでいます...", "ステージの読み込み");
    const std::string path = RelativeOrAbsolute(chosen);
    // A file that cannot be read leaves the open stage as it was.
    cStageData kept = CurrentStage;
    // The wait window goes before the refusal is shown, not after it.
    if (!LoadStageFileThreaded(path.c_str(), 0, [] { CloseProgressWindow(); })) {
        CurrentStage = kept;
        CloseProgressWindow();
        ReportEc("ステージファイルの読み込みに失敗しました：%s", Shown(path).c_str());
        return 0;
    }
    FreeUndo();
    StageEditState.m_bStageOpen = 1;
    StageEditState.m_strPath = path;
    CloseProgressWindow();
    return 1;
}

int cStageEditorWindow::SaveStage(int flag) {
    cStageData& stage = CurrentStage;
    POINT player;
    if (!stage.GetPlayerPos(player))
        MesBox("まだプレイヤーが配置されていないので遊ぶことはできません！", "警告", MB_OK);
    stage.KeepSinglePlayer();

    const std::string ext = CurrentStageExt();
    const std::string previous = StageEditState.m_strPath;
    if (flag == 1 && !previous.empty() && ExtOf(previous) == ext) {
        if (!StageEditState.m_bStageModified) return 1;
        ShowWait(this, "ステージを保存しています...", "ステージの保存");
        // The old file stays in place until the new one replaces it whole;
        // the copy serves the recovery of an interrupted save.
        const std::string copy = StageWorkCopyPath(previous);
        const bool copied = platform::FileExists(previous) && KeepCopy(previous, copy);
        if (!stage.Save(previous.c_str())) {
            CloseProgressWindow();
            SaveFailed(previous);
            return 0;
        }
        if (copied && !platform::RemoveFile(copy)) DebugErrBoxF("バックアップファイルの削除に失敗しました！");
        CloseProgressWindow();
        StageEditState.m_bStageModified = 0;
        return 1;
    }

    std::string proposed;
    if (flag == 1 && !previous.empty()) ReplaceExt(proposed, previous, ext.c_str());
    char chosen[kPathBuffer] = {};
    CopyToPathBuffer(chosen, proposed);
    const std::string filter = FileDialogFilter("StageFile ( *." + ext + " )", "*." + ext);
    if (!SaveFileDlg(hWnd, chosen, "data\\brek\\", Cp932("保存先のファイルの選択").c_str(), filter.c_str(), ext.c_str(), 1)) {
        CheckStagePath();
        return 0;
    }
    ShowWait(this, "ステージを保存しています...", "ステージの保存");
    const std::string target = chosen;
    if (!stage.Save(target.c_str())) {
        CloseProgressWindow();
        SaveFailed(target);
        return 0;
    }
    StageEditState.m_strPath = RelativeOrAbsolute(target);
    // The same stage now stored in the current version: the older file.
    if (flag == 1 && !previous.empty() && WithoutExt(previous) == WithoutExt(StageEditState.m_strPath) &&
        platform::NativePath(previous) != platform::NativePath(StageEditState.m_strPath))
        HandleOldVersion(previous);
    StageEditState.m_bStageModified = 0;
    CloseProgressWindow();
    return 1;
}

int cStageEditorWindow::LoadStagePalette() {
    char chosen[kPathBuffer] = {};
    const std::string filter = FileDialogFilter("StagePaletteFile ( *.zufa )", "*.zufa");
    if (!OpenFileDlg(hWnd, chosen, kPathBuffer, "data\\zufa", Cp932("読み込むファイルの選択").c_str(), filter.c_str(), "zufa", 0,
                     nullptr))
        return 0;
    // A file that cannot be read leaves the palettes as they were.
    if (!::LoadStagePalette(CurrentStage, chosen, StripCROnRead)) {
        ErrBoxF("ステージパレットファイル %s の読み込みに失敗しました！", Shown(chosen).c_str());
        return 0;
    }
    StageEditState.m_bStageModified = 0;
    return 1;
}

int cStageEditorWindow::SaveStagePalette() {
    char chosen[kPathBuffer] = {};
    const std::string filter = FileDialogFilter("StagePaletteFile ( *.zufa )", "*.zufa");
    if (!SaveFileDlg(hWnd, chosen, "data\\zufa\\", Cp932("保存先のファイルの選択").c_str(), filter.c_str(), "zufa", 0)) return 0;
    if (!::SaveStagePalette(CurrentStage, chosen)) {
        ErrBoxF("ステージパレットファイル %s の保存に失敗しました！", Shown(chosen).c_str());
        return 0;
    }
    return 1;
}

bool cStageEditorWindow::SaveCommonPalette() {
    const char* path = ProjectPathTable[kPathCommonPalette];
    if (!CommonPalette.Save(path)) {
        ErrBoxF("コモンパレット %s の保存に失敗しました！", path);
        return false;
    }
    StageEditState.m_bPaletteModified = 0;
    return true;
}

bool cStageEditorWindow::ConfirmStageSave() {
    if (!StageEditState.m_bStageOpen || !StageEditState.m_bStageModified) return true;
    int answer = MessageBoxA(hWnd, "ステージが変更された可能性があります。\n保存しますか？", "保存確認", MB_YESNOCANCEL);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES) {
        // A cancelled or failed save keeps the editor on the stage.
        if (!SaveStage(1)) return false;
        StageEditState.m_bStageModified = 0;
        UpdateTitle();
    }
    return true;
}

int cStageEditorWindow::ConfirmSave() {
    if (!ConfirmStageSave()) return 0;
    if (StageEditState.m_bPaletteModified) {
        int answer =
            MessageBoxA(hWnd, "コモンパレットが変更された可能性があります。\n保存しますか？", "保存確認", MB_YESNOCANCEL);
        if (answer == IDCANCEL) return 0;
        if (answer == IDYES && !SaveCommonPalette()) return 0;
    }
    return 1;
}

int cStageEditorWindow::CheckStagePath() {
    const std::string& path = StageEditState.m_strPath;
    if (path.empty() || platform::FileExists(path)) return 1;
    MesBox("現在編集中のステージのファイル名が変更された可能性があります。\n"
           "ステージファイルを開き直さないとデータの上書き保存やテストプレイに失敗する可能性があります。",
           "警告", MB_OK);
    return 0;
}

void cStageEditorWindow::UpdateTitle() {
    if (!hWnd) return;
    std::string title = kProductName;
    if (!StageEditState.m_strPath.empty()) title += "  " + StageEditState.m_strPath;
    SetWindowTextA(hWnd, title.c_str());
}
