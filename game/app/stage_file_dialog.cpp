/*
 * Hosts a common open or save dialog inside an otherwise empty dialog. All the work happens in
 * OnInitDialog: it runs the common dialog for the mode, stores the chosen path or an empty one,
 * and ends at once with 1 or 0. RunFileSelect creates the dialog over the main window, runs it
 * modally, and turns the result into true with a path or false with an empty path.
 */
#include "game/app/stage_file_dialog.h"

#include <cstring>
#include <new>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/window/file_dialogs.h"
#include "game/app/main_window.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "platform/sys/text.h"
#include "platform/win/dialog.h"
#include "platform/win/window_core.h"

namespace {

// Saved replays get this extension in both their filter and their default extension.
constexpr const char* kReplayExt = "yolm_921";

// The dialog's title in the game's language, in code page 932 as the common
// dialogs take their texts.
std::string Title(bool english, const char* englishText, const char* japaneseUtf8) {
    // The Japanese text is converted from UTF-8 to code page 932 on every call; the English text
    // is passed through unchanged.
    return english ? std::string(englishText) : platform::Utf8ToCp932(japaneseUtf8);
}

}  // namespace

void RegisterFileSelectDialog() {
    platform::DialogTemplate t;
    t.id = kFileSelectDialogId;
    t.caption = "ファイルの選択";
    t.cx = 53;
    t.cy = 35;
    t.items = {{"STATIC", "", kFileSelectPicture, SS_BITMAP, 7, 7, 20, 21}};
    platform::RegisterDialogTemplate(t);
}

cFileSelectDialog::cFileSelectDialog(int mode, std::string* path) : mode_(mode), path_(path) {
    DialogClass<cFileSelectDialog>::Attach(this);
    Setup(kFileSelectDialogId, &MainWnd, 1, &WndGroup);
}

cFileSelectDialog::~cFileSelectDialog() { DialogClass<cFileSelectDialog>::Detach(this); }

void cFileSelectDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    const bool english = IniData.English != 0;
    // Zero-filled, so an unused name field starts as an empty string.
    char buffer[kPathBuffer] = {};
    int chosen = 0;
    if (mode_ == kSaveReplay) {
        // The proposed name stands in the name field; one that does not fit
        // is not cut into another name, the field starts empty instead.
        if (path_ && path_->size() < sizeof buffer) std::memcpy(buffer, path_->data(), path_->size());
        const std::string filter =
            FileDialogFilter(std::string("ReplayFile ( *.") + kReplayExt + " )", std::string("*.") + kReplayExt);
        chosen = SaveFileDlg(hWnd, buffer, "user_data\\yolm\\",
                             Title(english, "save replay file", "リプレイファイルの保存").c_str(), filter.c_str(),
                             kReplayExt, 1);
    } else if (mode_ == kSelectReplay) {
        // Loading accepts any yolm_ extension, not only the one that saving writes.
        const std::string filter = FileDialogFilter("ReplayFile ( *.yolm_* )", "*.yolm_*");
        chosen = OpenFileDlg(hWnd, buffer, sizeof buffer, "user_data\\yolm",
                             Title(english, "load replay file", "リプレイファイルの読み込み").c_str(), filter.c_str(),
                             nullptr, 0, nullptr);
    } else {
        // Stage files may have either a brek_ or a yolm_ extension.
        const std::string filter = FileDialogFilter("StageFile ( *.brek_*;*.yolm_* )", "*.brek_*;*.yolm_*");
        chosen = OpenFileDlg(hWnd, buffer, sizeof buffer, "data\\brek\\",
                             Title(english, "load stage file", "ステージファイルの読み込み").c_str(), filter.c_str(),
                             nullptr, 0, nullptr);
    }
    // Forces the last byte to zero, so the string built below stops within the buffer whatever the
    // common dialog wrote.
    buffer[sizeof buffer - 1] = '\0';
    if (path_) *path_ = chosen ? std::string(buffer) : std::string();
    // The dialog ends inside its own initialisation and never waits for input. 1 means a file was
    // chosen.
    End(chosen ? 1 : 0);
}

bool RunFileSelect(int mode, std::string& path) {
    RegisterFileSelectDialog();
    cFileSelectDialog* dialog = new (std::nothrow) cFileSelectDialog(mode, &path);
    if (!dialog) {
        MemoryErrorQuit();
        path.clear();
        return false;
    }
    // Any result other than 1 clears the path. A result of 1 with an empty path still returns
    // false.
    const INT_PTR result = dialog->DoModal(1);
    delete dialog;
    if (result != 1) path.clear();
    return result == 1 && !path.empty();
}
