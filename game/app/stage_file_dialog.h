// The file selection dialog (104): it hosts the common open or save dialog
// for stage files and replay files and ends as soon as that one closes.
#pragma once

#include <string>

#include "engine/window/dialog.h"

constexpr WORD kFileSelectDialogId = 104;
constexpr WORD kFileSelectPicture = 1075;

enum FileSelectMode : int { kSelectStage = 0, kSelectReplay = 1, kSaveReplay = 2 };

void RegisterFileSelectDialog();

class cFileSelectDialog : public cDialog {
public:
    // path: the chosen path afterwards (empty when cancelled); in the save
    // mode it holds the proposed name on entry.
    cFileSelectDialog(int mode, std::string* path);
    ~cFileSelectDialog() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

private:
    int mode_ = kSelectStage;
    std::string* path_ = nullptr;
};

// Runs the dialog modally over the main window: true when a file was chosen
// (path holds it), false when cancelled (path empty).
bool RunFileSelect(int mode, std::string& path);
