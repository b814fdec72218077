// The ranking name-entry dialog (102): up to three characters, bound to the
// string that the caller chooses.
#pragma once

#include <string>

#include "engine/window/ctrl.h"
#include "engine/window/dialog.h"

constexpr WORD kNameEntryDialogId = 102;
constexpr WORD kNameEntryOk = 1000;
constexpr WORD kNameEntryEdit = 1003;
constexpr WORD kNameEntryLabel = 1007;
constexpr WORD kNameEntryPicture = 1075;

void RegisterNameEntryDialog();

class cNameEntryDialog : public cDialog {
public:
    // name: the string the edit box shows and takes back; none binds nothing.
    cNameEntryDialog(cWindow* parent, std::string* name);
    ~cNameEntryDialog() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::string* name_ = nullptr;
    cCtrlText edit_;
};

// Runs the dialog modally over the game screen, placed at (240, 220) of the
// client area; the entered name is left in *name.
void RunNameEntry(cWindow* parent, std::string* name);
