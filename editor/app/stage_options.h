// The stage options dialog (the undo depth of the open stage and the
// direction the mouse wheel scrolls the view) and the edit options dialog,
// which has no options of its own.
#pragma once

#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ctrl_element.h"
#include "editor/dialogs/ed_dialog.h"

constexpr WORD kIdStageOptionDialog = 195;
constexpr WORD kIdEditOptionDialog = 194;
constexpr WORD kIdStageOptionUndoDepth = 1036;
constexpr WORD kIdStageOptionUndoSpin = 1037;
constexpr WORD kIdStageOptionWheel = 1288;

void RegisterStageOptionDialogs();

class cStageOptionDialog : public cEdDialog {
public:
    cStageOptionDialog(cWindow* parent, cWindowGroup* group);
    ~cStageOptionDialog() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // Stores the controls and re-allocates the undo history for a new depth.
    void Accept();

    CtrlVector<cCtrlEditVal<int>> edits;
    CtrlVector<cCtrlCombo<int>> combos;
};

class cEditOptionDialog : public cEdDialog {
public:
    cEditOptionDialog(cWindow* parent, cWindowGroup* group);
    ~cEditOptionDialog() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// Runs either dialog modally with the editor's windows disabled; IDOK or 0.
INT_PTR RunStageOptions(cWindow* parent, cWindowGroup* group);
INT_PTR RunEditOptions(cWindow* parent, cWindowGroup* group);
